#include "GeneralErrorReport.h"

#include "Dialogs.h"

namespace relogio::app {

void reportGeneralError(const Error& error) {
    dialogs().showMessage(applicationTitle(), error.message(), MessageIcon::Error);
}

void reportGeneralError(const std::exception& error) {
    if (const auto* known = dynamic_cast<const Error*>(&error)) {
        reportGeneralError(*known);
        return;
    }
    dialogs().showMessage(applicationTitle(), QString::fromUtf8(error.what()), MessageIcon::Error);
}

} // namespace relogio::app
