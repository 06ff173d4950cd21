#pragma once

#include "Color.h"
#include "Error.h"
#include "KeloComponent.h"
#include "KeloTypes.h"

#include <QFont>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kelo {

class TKeloMaskEditBase;

// ---------------------------------------------------------------------------------------------------
// Shared by the edit and the balloon hint.

/// Twice the internal leading of the application's default font, in pixels: the frame allowance of
/// the edit's automatic width and the border margin of the balloon hint.
int defaultFontBorderMargin();

// ---------------------------------------------------------------------------------------------------
// Settings objects of the masked edit.

/// Whether a field is required, and the colours that mark a required field.
class TKeloEditRequerido : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Requerido READ Requerido WRITE setRequerido)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)

public:
    /// Created by the field settings, its owner; serves the edit that owns them.
    explicit TKeloEditRequerido(QObject* owner);

    bool Requerido() const { return fRequerido; }
    /// Applies the required colours (on) or the colours recorded before (off), on every write.
    void setRequerido(bool value);
    relogio::TColor ColorFont() const { return fColorFont; }
    void setColorFont(relogio::TColor value);
    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value);

    /// Records the edit's present colours as those to restore, unless the field is required.
    void setBackupColor();

private:
    TKeloMaskEditBase* fEdit = nullptr;
    bool fRequerido = false;
    relogio::TColor fColorFont = relogio::clBlue;
    relogio::TColor fColor = 0x00D7FFFF;
    relogio::TColor fColorBackup = 0;
    relogio::TColor fColorFontBackup = 0;
};

/// The colours of the focused field, and those to restore when it loses the focus.
class TKeloEditColorOnFocus : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE setColor)
    Q_PROPERTY(quint32 ColorFont READ ColorFont WRITE setColorFont)

public:
    explicit TKeloEditColorOnFocus(QObject* owner);

    relogio::TColor Color() const { return fColor; }
    void setColor(relogio::TColor value) { fColor = value; }
    relogio::TColor ColorFont() const { return fColorFont; }
    void setColorFont(relogio::TColor value) { fColorFont = value; }
    relogio::TColor CorOriginal() const { return fCorOriginal; }
    void setCorOriginal(relogio::TColor value) {
        fCorOriginal = value;
        fGravadas = true;
    }
    relogio::TColor CorOriginalFont() const { return fCorOriginalFont; }
    void setCorOriginalFont(relogio::TColor value) {
        fCorOriginalFont = value;
        fGravadas = true;
    }

    /// True once the colours to restore were recorded at loading or written by a program; until then
    /// the edit records them on each entry, so that leaving gives back the colours it had.
    bool Gravadas() const { return fGravadas; }
    /// Records the colours of the moment of entering, without fixing them as the loading step does.
    void gravarAoEntrar(relogio::TColor color, relogio::TColor colorFont) {
        fCorOriginal = color;
        fCorOriginalFont = colorFont;
    }

private:
    relogio::TColor fColor = relogio::clMoneyGreen;
    relogio::TColor fColorFont = relogio::clBlack;
    relogio::TColor fCorOriginal = 0;
    relogio::TColor fCorOriginalFont = 0;
    bool fGravadas = false;
};

/// The field settings of a masked edit: kind, decimals, alignment, automatic width, and the required
/// and focus colours beneath.
class TKeloConfiguracoes : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Decimais READ Decimais WRITE setDecimais)
    Q_PROPERTY(kelo::TKeloEditAlign EditAlign READ EditAlign WRITE setEditAlign)
    Q_PROPERTY(kelo::TKeloTipoEdit TipoEdit READ TipoEdit WRITE setTipoEdit)
    Q_PROPERTY(kelo::TKeloEditRequerido* Requerido READ Requerido CONSTANT)
    Q_PROPERTY(kelo::TKeloEditColorOnFocus* ColorOnFocus READ ColorOnFocus CONSTANT)
    Q_PROPERTY(bool AutoWidth READ AutoWidth WRITE setAutoWidth)

public:
    /// Raises "AOwner necessita ser TKeloMaskEditBase" when `owner` is not a masked edit.
    explicit TKeloConfiguracoes(QObject* owner);

    int Decimais() const { return fDecimais; }
    /// Raises when decimals above 0 are asked of a field that is not tpValor (Decimais is 0 then).
    void setDecimais(int value);
    TKeloEditAlign EditAlign() const { return fEditAlign; }
    /// A new alignment rebuilds the edit so that it takes effect.
    void setEditAlign(TKeloEditAlign value);
    TKeloTipoEdit TipoEdit() const { return fTipoEdit; }
    /// A new kind brings its alignment, maximum length and decimals.
    void setTipoEdit(TKeloTipoEdit value);
    TKeloEditRequerido* Requerido() const { return fRequerido; }
    TKeloEditColorOnFocus* ColorOnFocus() const { return fColorOnFocus; }
    bool AutoWidth() const { return fAutoWidth; }
    /// Switching it on makes the edit compute its width again.
    void setAutoWidth(bool value);

    /// Records the edit's present colours as those to restore on leaving it.
    void ajustaCorOnFocus();

    /// The edit these settings serve.
    TKeloMaskEditBase* edit() const { return fEdit; }

private:
    void nameParts(const QString& name);
    void DefinirPropriedade(QObject* component, const QString& name, const QVariant& value);

    TKeloMaskEditBase* fEdit = nullptr;
    int fDecimais = 0;
    TKeloEditAlign fEditAlign = eaLeft;
    TKeloTipoEdit fTipoEdit = tpString;
    TKeloEditRequerido* fRequerido = nullptr;
    TKeloEditColorOnFocus* fColorOnFocus = nullptr;
    bool fAutoWidth = true;
};

// ---------------------------------------------------------------------------------------------------
// Balloon hint.

class TKeloHint;

/// The balloon window: a tool-tip window that paints its text word-wrapped, 2 pixels in.
class TKeloCustomHint : public QFrame {
    Q_OBJECT

public:
    /// A top-level window, owned by the application; `owner` is the hint that shows it.
    explicit TKeloCustomHint(TKeloHint* owner);

    /// The hint that shows this window.
    TKeloHint* Dono() const { return fDono; }
    void setDono(TKeloHint* dono) { fDono = dono; }

    /// The text given at activation.
    const QString& text() const { return fText; }
    /// The rectangle, from 0, 0, that the text needs within `maxWidth`, margins included.
    QRect calcHintRect(int maxWidth, const QString& text) const;
    /// Shows the window at `screenRect` with `text`, on top and without taking the focus.
    void activateHint(const QRect& screenRect, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TKeloHint> fDono;
    QString fText;
};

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
