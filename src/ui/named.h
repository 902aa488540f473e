#pragma once
// Builders of named controls. The object name is what language files,
// tests and the settings binding address, so every control that the user
// reads or sets is made through one of these.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace tikvane {

template <typename Widget>
Widget *Named(const QString &name, Widget *widget) {
    widget->setObjectName(name);
    return widget;
}

inline QLabel *NamedLabel(const QString &name, const QString &caption, QWidget *parent) {
    return Named(name, new QLabel(caption, parent));
}

inline QCheckBox *NamedCheckBox(const QString &name, const QString &caption, QWidget *parent) {
    return Named(name, new QCheckBox(caption, parent));
}

inline QPushButton *NamedButton(const QString &name, const QString &caption, QWidget *parent) {
    return Named(name, new QPushButton(caption, parent));
}

} // namespace tikvane
