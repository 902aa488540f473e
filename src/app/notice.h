#pragma once
// Messages the resident program shows without waiting for an answer: a
// modal box at start-up would hold back the alarms until someone clicks it.

#include <QMessageBox>
#include <QString>

namespace tikvane {

void ShowNotice(QMessageBox::Icon icon, const QString &caption, const QString &text);

} // namespace tikvane
