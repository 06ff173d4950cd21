// The dialog seam's installed implementation, its stream fallback, and the application's title.
#include "Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace relogio {

namespace {
class StreamDialogs : public Dialogs {
public:
    void showMessage(const QString& caption, const QString& text, MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    }
    void bringToFront() override {}
};

StreamDialogs fallback;
Dialogs* installed = nullptr;
} // namespace

Dialogs& dialogs() {
    return installed ? *installed : fallback;
}

void setDialogs(Dialogs* dialogs) {
    installed = dialogs;
}

QString applicationTitle() {
    // The title of a program without one of its own is its file name without the extension.
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty() && QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name;
}

} // namespace relogio
