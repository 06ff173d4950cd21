// The cross-built Qt links into one static program that runs under Wine: the offscreen platform
// plugin starts, the windowsvista style is linked in, and the widgets the program uses draw their
// text with the fonts of the folder WINEQT_QPA_FONTDIR names.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

// Pixels clearly darker than the light background: drawn text.
int darkPixels(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    auto check = [&failures](bool ok, const char *what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        failures += ok ? 0 : 1;
    };

    check(QGuiApplication::platformName() == QLatin1String("offscreen"), "offscreen platform plugin");
    const std::unique_ptr<QStyle> vista(QStyleFactory::create(QStringLiteral("windowsvista")));
    check(vista != nullptr, "windowsvista style linked in");

    QWidget window;
    QVBoxLayout layout(&window);
    QLabel label(QStringLiteral("Relógio do banco"));
    QLineEdit edit(QStringLiteral("16/12/2026 08:42:05"));
    QPushButton button(QStringLiteral("Ajustar"));
    layout.addWidget(&label);
    layout.addWidget(&edit);
    layout.addWidget(&button);
    window.show();
    QApplication::processEvents();

    check(darkPixels(label) > 20, "label text drawn");
    check(darkPixels(edit) > 20, "line edit text drawn");
    return failures == 0 ? 0 : 1;
}
