// The one report of a failure nothing else caught.
#include "GeneralErrorReport.h"

#include "Dialogs.h"

namespace relogio::app {

void reportGeneralError(const Error& error) {
    dialogs().showMessage(applicationTitle(), error.message(), MessageIcon::Error);
}

void reportGeneralError(const std::exception& error) {
    dialogs().showMessage(applicationTitle(), userMessage(error), MessageIcon::Error);
}

} // namespace relogio::app
