// The balloon hint of a control (TKeloHint) and the border margin its balloon keeps.
#pragma once

#include "Color.h"
#include "KeloCustomHint.h"

#include <QFont>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace kelo {

/// Twice the internal leading of the application's default font, in pixels: the balloon's border margin.
int defaultFontBorderMargin();

/// The balloon hint of a control: shows the control's tool-tip text in a balloon beside it. At most one
/// balloon is on the screen in the whole application.
class TKeloHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint MaxWidth READ MaxWidth WRITE setMaxWidth)
    Q_PROPERTY(bool MostrarHintAoEntrar READ MostrarHintAoEntrar WRITE setMostrarHintAoEntrar)
    Q_PROPERTY(TKeloAlign Align READ Align WRITE setAlign)
    Q_PROPERTY(int Espacamento READ Espacamento WRITE setEspacamento)
    Q_PROPERTY(bool Ativo READ Ativo WRITE setAtivo)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)

public:
    /// The side of the control on which the balloon shows.
    enum TKeloAlign : std::uint8_t { aaLeft, aaRight, aaBottom, aaTop };
    Q_ENUM(TKeloAlign)

    /// Raises "AOwner nil ou diferente de TControl" unless `owner` is a widget.
    explicit TKeloHint(QObject* owner);
    /// Closes every balloon of the application, so that none outlives its hint.
    ~TKeloHint() override;

    /// Shows the balloon: `_bHintComMouse` tells the mouse entering the control from the control
    /// receiving the focus.
    virtual void showHint(bool _bHintComMouse);
    virtual void hideHint();

    uint MaxWidth() const { return fMaxWidth; }
    /// Accepts 50 to 500; raises "Width deve ficar entre 50 e 500" otherwise.
    void setMaxWidth(uint value);
    bool MostrarHintAoEntrar() const { return fMostrarHintAoEntrar; }
    void setMostrarHintAoEntrar(bool value) { fMostrarHintAoEntrar = value; }
    TKeloAlign Align() const { return fAlign; }
    void setAlign(TKeloAlign value) { fAlign = value; }
    int Espacamento() const { return fEspacamento; }
    /// Negative spacings are stored as 0.
    void setEspacamento(int value) { fEspacamento = value > 0 ? value : 0; }
    bool Ativo() const { return fAtivo; }
    /// Switching the balloon on switches the owner's standard tool tip off.
    void setAtivo(bool value);
    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value) { fColor = value; }
    QFont Font() const { return fFont; }
    void setFont(const QFont& value) { fFont = value; }

    /// True while a balloon of this hint is on the screen.
    bool mostrando() const { return fMostrando; }
    /// The balloon window while it is shown.
    TKeloCustomHint* balloon() const { return fHint; }

private:
    static QObject* checkedOwner(QObject* owner);
    static void hideAllHints();
    QWidget* ownerWidget() const;

    bool fMostrando = false;
    QPointer<TKeloCustomHint> fHint;
    uint fMaxWidth = 500;
    bool fMostrarHintAoEntrar = false;
    TKeloAlign fAlign = aaRight;
    int fEspacamento = 5;
    bool fAtivo = false;
    int fBorder = 0;
    relogio::TColor fColor = relogio::clWhite;
    QFont fFont;
};

using TKeloAlign = TKeloHint::TKeloAlign;
inline constexpr TKeloAlign aaLeft = TKeloHint::aaLeft;
inline constexpr TKeloAlign aaRight = TKeloHint::aaRight;
inline constexpr TKeloAlign aaBottom = TKeloHint::aaBottom;
inline constexpr TKeloAlign aaTop = TKeloHint::aaTop;

} // namespace kelo
