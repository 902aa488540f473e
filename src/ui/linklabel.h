#pragma once
// A label that acts as a link: underlined, a hand cursor, reachable with
// the keyboard (Space or Enter), and a clicked() signal. Its caption stays
// plain text, so a language file can replace it like any label's.

#include <QLabel>

namespace tikvane {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &caption, QWidget *parent = nullptr);
    void setLinkColor(const QColor &color);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void setHot(bool hot);
    QColor m_link;
};

} // namespace tikvane
