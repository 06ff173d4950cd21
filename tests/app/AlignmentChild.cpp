// One alignment run in a process of its own, so that a test can end it from outside (SIGKILL) at a
// chosen moment, as a user's logoff or a shutdown would, and bench/alignment can time whole runs.
// Usage: alignment_child HOST_FOLDER PROGRAM_FILE; config.ini beside PROGRAM_FILE as the program reads it.
// The boxes are recorded, not shown; the exit code is 0 once the worker has ended.
#include "AlignmentWorker.h"
#include "Connection.h"
#include "RecordingDialogs.h"
#include "TestHost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace relogio;
    if (argc != 3) {
        std::fprintf(stderr, "usage: alignment_child HOST_FOLDER PROGRAM_FILE\n");
        return 2;
    }
    QApplication application(argc, argv);
    testing::RecordingDialogs dialogs;
    platform::Host host = testing::emulatedHostWithProgramFile(argv[1], argv[2]);
    services::setHost(&host);
    services::connectDatabase(QString(), QStringLiteral("control"), QStringLiteral("127.0.0.1"), 5432,
                              QStringLiteral("postgres"), QString(), false);
    QWidget window;
    auto* button = new QPushButton(&window);
    auto* timer = new QTimer(&window);
    auto* machine = new QLabel(&window);
    auto* database = new QLabel(&window);
    app::TFusoHorario fuso = app::TFusoHorario::fhNenhum;
    app::AlignmentTarget target{&host, &window, button, timer, machine, database,
                                QString(), QStringLiteral("pgsql-9.6"), &fuso, {}};
    target.previsao = app::forecastConfigured(services::defaultConfigFile());
    target.reload = app::reloadConfigured(services::defaultConfigFile());
    // A test that ends the run between the line's write and the reload holds it there.
    if (const int hold = qEnvironmentVariableIntValue("RELOGIO_HOLD_BEFORE_RELOAD_MS"); hold > 0)
        target.beforeReload = [hold] { QThread::msleep(static_cast<unsigned long>(hold)); };
    app::AlignmentWorker worker(target);
    QObject::connect(&worker, &QThread::finished, &application, &QCoreApplication::quit);
    worker.start();
    application.exec();
    worker.wait();
    std::printf("ended on %d\n", static_cast<int>(fuso));
    return 0;
}
