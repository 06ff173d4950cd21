// Driving a program's windows on an X display as a person does: input through the X server (xdotool,
// which types and clicks with the XTEST extension, so the program sees the events a keyboard and a
// mouse make), the windows found by their titles, and the screen read back (xwd) into a QImage.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>

namespace relogio::testing {

/// The share of a rectangle's pixels in its most frequent colour, and that colour.
struct Dominant {
    QRgb colour = 0;
    double share = 0;
};

inline int luminance(QRgb c) {
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline Dominant dominantColour(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    int total = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000u];
            ++total;
        }
    Dominant d;
    int best = 0;
    for (const auto& [colour, count] : counts)
        if (count > best) {
            best = count;
            d.colour = colour;
        }
    d.share = total ? double(best) / total : 0;
    return d;
}

/// How many pixels of the rectangle stand out from `background` as text does (a large difference in
/// brightness): zero for a field whose text cannot be read.
inline int inkPixels(const QImage& image, const QRect& area, QRgb background) {
    int ink = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::abs(luminance(image.pixel(x, y)) - luminance(background)) > 90)
                ++ink;
    return ink;
}

inline QString colourName(QRgb c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

/// A field as painted on the screen: its inside (`field`, without its frame) mostly `expected` (a text
/// selection may cover the rest), not black, and its text standing out from the background.
inline ::testing::AssertionResult fieldPainted(const QImage& screen, const QRect& inside, QRgb expected,
                                               const QString& picture) {
    int matching = 0, dark = 0, total = 0;
    const QRect r = inside.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            matching += near(p, expected, 6) ? 1 : 0;
            dark += luminance(p) < 40 ? 1 : 0;
            ++total;
        }
    const Dominant most = dominantColour(screen, r);
    if (total == 0)
        return ::testing::AssertionFailure() << "the field is off the screen";
    if (dark * 2 >= total)
        return ::testing::AssertionFailure() << "the field is black (picture " << picture.toStdString() << ")";
    if (matching * 4 < total)
        return ::testing::AssertionFailure() << "the field is not " << colourName(expected).toStdString()
                                             << " but mostly " << colourName(most.colour).toStdString()
                                             << " (picture " << picture.toStdString() << ")";
    if (inkPixels(screen, r, expected) <= 15)
        return ::testing::AssertionFailure() << "the field's text cannot be read (picture "
                                             << picture.toStdString() << ")";
    return ::testing::AssertionSuccess();
}

class XDriver {
public:
    explicit XDriver(QProcessEnvironment env) : env_(std::move(env)) {}

    /// Runs an X tool to its end; its standard output, or nothing when it failed.
    std::optional<QString> run(const QString& program, const QStringList& arguments, int ms = 15000) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, arguments);
        if (!p.waitForFinished(ms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(2000);
            }
            return std::nullopt;
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    bool xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments).has_value(); }

    /// The mapped top-level windows, by id, with their titles.
    QMap<qulonglong, QString> visibleWindows() const {
        QMap<qulonglong, QString> windows;
        const auto ids = run(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--maxdepth"),
                              QStringLiteral("1"), QStringLiteral("--name"), QStringLiteral("")});
        if (!ids)
            return windows;
        for (const QString& line : ids->split(u'\n', Qt::SkipEmptyParts)) {
            const qulonglong id = line.trimmed().toULongLong();
            if (const auto name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(id)}))
                windows.insert(id, name->trimmed());
        }
        return windows;
    }

    /// Waits for a mapped top-level window titled `title`; 0 when none came in time.
    qulonglong waitForWindow(const QString& title, int ms) const {
        QDeadlineTimer deadline(ms);
        do {
            const auto windows = visibleWindows();
            for (auto it = windows.cbegin(); it != windows.cend(); ++it)
                if (it.value() == title)
                    return it.key();
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return 0;
    }

    /// Waits until no mapped window is titled `title`.
    bool waitForWindowGone(const QString& title, int ms) const {
        QDeadlineTimer deadline(ms);
        do {
            if (!visibleWindows().values().contains(title))
                return true;
            QThread::msleep(100);
        } while (!deadline.hasExpired());
        return false;
    }

    /// The window's rectangle on the screen.
    QRect geometry(qulonglong window) const {
        const auto out = run(QStringLiteral("xdotool"),
                             {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
        if (!out)
            return {};
        QMap<QString, int> values;
        for (const QString& line : out->split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                values.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }

    /// A click of the left button at a point of the screen.
    bool click(QPoint at) const {
        // Not --sync: it waits for the pointer to move, for ever when it already stands there.
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")});
    }

    /// Key presses by their X names ("Tab", "shift+Tab", "Return"), one after the other.
    bool keys(const QStringList& names) const {
        return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names);
    }

    /// Types a text, key by key.
    bool type(const QString& text) const {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }

    /// The whole screen as the X server shows it.
    QImage screen() const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-root")});
        if (!p.waitForFinished(15000) || p.exitCode() != 0) {
            std::cerr << "xwd: " << p.readAllStandardError().toStdString() << std::endl;
            return {};
        }
        const QByteArray data = p.readAllStandardOutput();
        QImage image = fromXwd(data);
        if (image.isNull())
            std::cerr << "xwd gave " << data.size() << " bytes that are no picture" << std::endl;
        return image;
    }

    /// An XWD picture (ZPixmap of a 24-bit screen, its pixels in 3 or 4 bytes) as a QImage.
    static QImage fromXwd(const QByteArray& data) {
        if (data.size() < 100)
            return {};
        const auto field = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
        const quint32 headerSize = field(0), format = field(2), width = field(4), height = field(5);
        const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
        const quint32 redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
        // Xvfb's root window comes in 3 bytes a pixel, a program's window in 4.
        const quint32 stride = bitsPerPixel == 24 || bitsPerPixel == 32 ? bitsPerPixel / 8 : 0;
        if (format != 2 || stride == 0)
            return {};
        const qsizetype offset = qsizetype(headerSize) + 12 * qsizetype(colours);
        if (data.size() < offset + qsizetype(bytesPerLine) * height)
            return {};
        const auto shift = [](quint32 mask) { return mask ? qCountTrailingZeroBits(mask) : 0; };
        const int rs = shift(redMask), gs = shift(greenMask), bs = shift(blueMask);
        QImage image(int(width), int(height), QImage::Format_RGB32);
        for (quint32 y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const uchar*>(data.constData() + offset + qsizetype(y) * bytesPerLine);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (quint32 x = 0; x < width; ++x) {
                const uchar* b = line + stride * x;
                quint32 p = 0;
                for (quint32 i = 0; i < stride; ++i)
                    p |= quint32(b[byteOrder == 0 ? i : stride - 1 - i]) << (8 * i);
                out[x] = qRgb(int((p >> rs) & 0xFF), int((p >> gs) & 0xFF), int((p >> bs) & 0xFF));
            }
        }
        return image;
    }

private:
    QProcessEnvironment env_;
};

} // namespace relogio::testing
