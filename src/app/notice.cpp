/*
 * Shows a non-modal message box that returns at once and deletes itself when closed.
 */
#include "notice.h"

namespace tikvane {

void ShowNotice(QMessageBox::Icon icon, const QString &caption, const QString &text) {
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace tikvane
