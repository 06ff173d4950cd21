// The Kelo controls' entries in Qt Designer's widget box, with the icons drawn for them.
#include "KeloDesignerPlugin.h"

#include "ButtonKelo.h"
#include "DBEditKelo.h"
#include "KeloComboBox.h"
#include "KeloEditLabel.h"
#include "KeloMaskEditBase.h"
#include "KeloWidgetPlugin.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelo::designer {

namespace {

// Side in pixels of each square icon; every rectangle drawn below lies within 0 to 31.
constexpr int iconSize = 32;
const QColor fieldBorder(0x5a, 0x6e, 0x8c);
const QColor keloBlue(0x1f, 0x5f, 0xa8);

// The white field every edit's icon shows, with `mark` written in it.
void drawField(QPainter& p, const QRect& r, const QString& mark) {
    // Leaves the painter's pen, brush and font changed, so a caller that draws afterwards
    // (comboBoxIcon) sets its own pen and brush first.
    p.setPen(fieldBorder);
    p.setBrush(Qt::white);
    p.drawRect(r);
    QFont font = p.font();
    // Text height is the field's height less 4: a 14-pixel field gets 10-pixel bold text.
    font.setPixelSize(r.height() - 4);
    font.setBold(true);
    p.setFont(font);
    p.setPen(keloBlue);
    // The mark starts 2 pixels in from the field's left edge and is centred vertically.
    p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, mark);
}

// A short grey bar: the caption beside a labelled control.
void drawCaption(QPainter& p, const QRect& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawRect(r);
}

// Antialiasing starts off so the rectangles' edges land on whole pixels; a paint function may turn
// it on, as buttonIcon and dbEditIcon do. The painter is ended before the pixmap becomes an icon,
// so all drawing is in it.
template <typename Paint> QIcon paintedIcon(Paint paint) {
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    paint(p);
    p.end();
    return QIcon(pixmap);
}

QIcon maskEditIcon() {
    // A field from y 9 to 22, about the middle of the 32-pixel square.
    return paintedIcon([](QPainter& p) { drawField(p, QRect(1, 9, 29, 14), QStringLiteral("#.#")); });
}

QIcon editLabelIcon() {
    return paintedIcon([](QPainter& p) {
        // The caption bar takes the top, so the field moves down to y 10.
        drawCaption(p, QRect(2, 3, 14, 3));
        drawField(p, QRect(1, 10, 29, 14), QStringLiteral("#.#"));
    });
}

QIcon comboBoxIcon() {
    return paintedIcon([](QPainter& p) {
        drawCaption(p, QRect(2, 3, 14, 3));
        // An empty mark gives a blank field; the box and triangle drawn next sit over its right
        // end as the drop-down button.
        drawField(p, QRect(1, 10, 29, 14), QString());
        p.setPen(fieldBorder);
        p.setBrush(QColor(0xe0, 0xe6, 0xf0));
        p.drawRect(QRect(20, 10, 10, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(keloBlue);
        // A downward triangle 6 pixels wide, tip at (25, 19), inside the button box from x 20 to
        // 30.
        p.drawPolygon(QPolygon({QPoint(22, 15), QPoint(28, 15), QPoint(25, 19)}));
    });
}

QIcon buttonIcon() {
    return paintedIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // Vertical gradient from the button's top (y 7) to its bottom (y 25): near white, then
        // pale blue, then stronger blue.
        QLinearGradient glow(0, 7, 0, 25);
        glow.setColorAt(0, QColor(0xf7, 0xf7, 0xf7));
        glow.setColorAt(0.5, QColor(0xc8, 0xdc, 0xf5));
        glow.setColorAt(1, QColor(0x7e, 0xaa, 0xe0));
        QPainterPath shape;
        // Half-pixel coordinates with antialiasing on put the 1-pixel border on pixel centres, so
        // it stays sharp.
        shape.addRoundedRect(QRectF(1.5, 7.5, 29, 17), 4, 4);
        p.setPen(fieldBorder);
        p.setBrush(glow);
        p.drawPath(shape);
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(keloBlue);
        p.drawText(QRect(1, 7, 30, 18), Qt::AlignCenter, QStringLiteral("OK"));
    });
}

QIcon dbEditIcon() {
    return paintedIcon([](QPainter& p) {
        // The field sits lower here (y 13) to leave room above it for the drum.
        drawField(p, QRect(1, 13, 29, 14), QStringLiteral("#.#"));
        // A database drum above the field: the edit is bound to a model's field.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(fieldBorder);
        p.setBrush(QColor(0xf0, 0xc0, 0x40));
        // The body is drawn first, then the top cap and the bottom curve over its edges, giving a
        // cylinder 11 pixels wide.
        p.drawRect(QRectF(18.5, 3.5, 11, 7));
        p.drawEllipse(QRectF(18.5, 1.5, 11, 4));
        p.drawEllipse(QRectF(18.5, 8.5, 11, 4));
    });
}

// The factory stored in ControlDescription::create; with a non-null parent, Qt's parent ownership
// deletes the control with it.
template <typename Control> QWidget* make(QWidget* parent) {
    return new Control(parent);
}

} // namespace

KeloDesignerPlugin::KeloDesignerPlugin(QObject* parent) : QObject(parent) {
    // Each entry follows ControlDescription's field order: class name with namespace, header,
    // object name, tool tip, what's this, drop size, icon function, creation function. The icon
    // functions are stored, not called, so drawing waits until Designer asks.
    const QList<ControlDescription> controls = {
        {QStringLiteral("kelo::TKeloMaskEditBase"), QStringLiteral("KeloMaskEditBase.h"),
         QStringLiteral("keloMaskEdit"), QStringLiteral("Campo com tipo (CPF, CEP, data, valor...)"),
         QStringLiteral("O campo da biblioteca Kelo: filtra as teclas pelo tipo, valida o texto, pinta-se ao "
                        "receber o foco ou quando requerido e mostra um balão de dica."),
         QSize(120, 22), maskEditIcon, make<TKeloMaskEditBase>},
        {QStringLiteral("kelo::TKeloEditLabel"), QStringLiteral("KeloEditLabel.h"),
         QStringLiteral("keloEditLabel"), QStringLiteral("Campo com tipo e legenda"),
         QStringLiteral("O campo da biblioteca Kelo com uma legenda ao lado, que o acompanha no formulário."),
         QSize(120, 22), editLabelIcon, make<TKeloEditLabel>},
        {QStringLiteral("kelo::TKeloComboBox"), QStringLiteral("KeloComboBox.h"),
         QStringLiteral("keloComboBox"), QStringLiteral("Lista de escolha com legenda"),
         QStringLiteral("Uma lista de escolha com uma legenda ao lado, que a acompanha no formulário."),
         QSize(120, 22), comboBoxIcon, make<TKeloComboBox>},
        {QStringLiteral("kelo::TButtonKelo"), QStringLiteral("ButtonKelo.h"), QStringLiteral("buttonKelo"),
         QStringLiteral("Botão de ação com brilho"),
         QStringLiteral("O botão da biblioteca Kelo: pintado nas cores de brilho da sua aparência, "
                        "desabilitado enquanto a ação do clique roda."),
         QSize(100, 30), buttonIcon, make<TButtonKelo>},
        {QStringLiteral("kelo::TDBEditKelo"), QStringLiteral("DBEditKelo.h"), QStringLiteral("dbEditKelo"),
         QStringLiteral("Campo com tipo ligado a um campo de dados"),
         QStringLiteral("O campo da biblioteca Kelo ligado a uma coluna de um modelo (QDataWidgetMapper)."),
         QSize(120, 22), dbEditIcon, make<TDBEditKelo>},
    };
    // Each control is parented to the collection and deleted with it; customWidgets() hands out
    // this list as it stands.
    for (const ControlDescription& control : controls)
        fWidgets.append(new KeloWidgetPlugin(control, this));
}

} // namespace kelo::designer
