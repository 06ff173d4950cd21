#include "Application.h"
#include "Connection.h"
#include "Dialogs.h"
#include "Host.h"
#include "Principal.h"
#include "WidgetDialogs.h"

int main(int argc, char** argv) {
    using namespace relogio;
    app::Application application(argc, argv);
    app::WidgetDialogs messageBoxes;
    setDialogs(&messageBoxes);

    platform::Host host = platform::makeDefaultHost();
    services::setHost(&host);

    app::TFPrincipal FPrincipal(host);
    FPrincipal.show();
    application.exec();

    setDialogs(nullptr);
    return 0;
}
