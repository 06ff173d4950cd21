// The cross-built Qt links into one static program that runs under Wine: the offscreen platform
// plugin starts, the windowsvista style is linked in, fonts are found in the folder that
// WINEQT_QPA_FONTDIR names (offscreen on Windows reads fonts from that one folder; without any it
// draws every character as the same box), and the widgets the program uses draw their text.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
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
int darkPixels(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return count;
}

// Dark pixels the widget's text adds, so a frame or a cursor drawn without the text does not count.
template <typename Widget> int textPixels(Widget& widget) {
    const QString text = widget.text();
    const int withText = darkPixels(widget);
    widget.setText(QString());
    const int withoutText = darkPixels(widget);
    widget.setText(text);
    return withText - withoutText;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        failures += ok ? 0 : 1;
    };

    check(QGuiApplication::platformName() == QLatin1String("offscreen"), "offscreen platform plugin");
    const std::unique_ptr<QStyle> vista(QStyleFactory::create(QStringLiteral("windowsvista")));
    check(vista != nullptr, "windowsvista style linked in");

    check(!QFontDatabase::families().isEmpty(), "fonts found");
    const QFontMetrics metrics(QApplication::font());
    check(metrics.horizontalAdvance(QStringLiteral("WWWW")) >
              metrics.horizontalAdvance(QStringLiteral("iiii")),
          "a proportional font, not boxes");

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

    check(textPixels(label) > 20, "label text drawn");
    check(textPixels(edit) > 20, "line edit text drawn");
    return failures == 0 ? 0 : 1;
}
