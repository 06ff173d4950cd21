// The program's entry: the host, the dialogs, the window and the message loop.
#include "Application.h"
#include "Connection.h"
#include "Dialogs.h"
#include "GeneralErrorReport.h"
#include "Host.h"
#include "PlatformCall.h"
#include "Principal.h"
#include "WidgetDialogs.h"

#include <memory>
#include <optional>

int main(int argc, char** argv) {
    using namespace relogio;
    // The application object first; its notify() is the general error report for the whole program.
    app::Application application(argc, argv);
    app::WidgetDialogs messageBoxes;
    setDialogs(&messageBoxes);

    // The one host of the program (Win32 on Windows, emulated elsewhere), handed to the services layer
    // once, so that the program's folder and config.ini are the host's.
    std::optional<platform::Host> host;
    try {
        host.emplace(services::callPlatform(platform::makeDefaultHost));
    } catch (const std::exception& error) {
        app::reportGeneralError(error);
        setDialogs(nullptr);
        return 1;
    }
    services::setHost(&*host);

    {
        // A top-level window has its own taskbar button, as the main form owning it asks.
        app::TFPrincipal FPrincipal(*host);
        FPrincipal.show();
        application.exec();
    }

    services::setHost(nullptr);
    setDialogs(nullptr);
    return 0;
}
