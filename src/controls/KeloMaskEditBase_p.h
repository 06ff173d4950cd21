#pragma once

// Private to the control library: the character classes its texts are read with, the input helpers the
// masked and the data-aware edit share, and the masked edit's messages. Not installed, not for callers.

#include "Color.h"
#include "FieldLine.h"
#include "KeloFieldText.h"

#include <QChar>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;

namespace kelo::detail {

/// Only "0" to "9" count as digits anywhere in the library, never other scripts' digits.
inline bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
/// Only the unaccented "A"-"Z" and "a"-"z" count as letters.
inline bool isLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

/// The characters the key path hands the filters for Backspace and Ctrl+Backspace.
constexpr char16_t Backspace = 8;
constexpr char16_t Del = 127;

/// The character a key makes, as the edits' key filters see it: Ctrl+letter makes its control
/// character, so that Ctrl+C, Ctrl+V and Ctrl+X meet the filters like any other key; a null character
/// for keys that make none (Delete, arrows, Alt combinations).
QChar typedChar(const QKeyEvent* event);
/// Whether the key is an Alt combination over a printable character: it types nothing in a field and
/// is left to the window, whose accelerators it may be.
bool isAltCharacter(const QKeyEvent* event);

/// The edit's text, selection and caret, for the text rules.
FieldLine lineOf(const QLineEdit& edit);
/// Gives the edit the texts a text rule set on `line`, in the same order, through the edit's own
/// setText (the masked edit's applies its character case), and then the caret the rule left.
template <typename Edit> void replayWrites(Edit& edit, const FieldLine& line) {
    if (line.writes().isEmpty())
        return;
    for (const QString& text : line.writes())
        edit.setText(text);
    edit.setCursorPosition(line.cursorPosition());
}
/// Runs a text rule `filter(key, line)` over the edit's line and gives the edit what it wrote.
template <typename Edit, typename Filter> void filterOnLine(Edit& edit, QChar& key, Filter&& filter) {
    FieldLine line = lineOf(edit);
    filter(key, line);
    replayWrites(edit, line);
}

/// Paints the edit's background and text in the two colours.
void paintColours(QLineEdit& edit, relogio::TColor color, relogio::TColor fontColor);
/// Inserts the text over the selection, cut to the room that `maxLength` (0: no limit) leaves; nothing
/// in a read-only edit.
void insertLimited(QLineEdit& edit, QString text, int maxLength);
/// Sends the paste entry of the edit's standard context menu (the one wired to QLineEdit::paste, by name
/// up to Qt 6.4, by pointer later; its object name and text vary with Qt's version and language) to
/// the edit's own paste.
void routeMenuPaste(QMenu& menu, QLineEdit& edit, const std::function<void()>& paste);
/// Takes the release of the middle button, whose X11 selection paste would pass by the key filters and
/// the paste rules; answers whether it did.
bool refuseSelectionPaste(QMouseEvent* event);

inline const QString MsgRequerido = QStringLiteral("Campo obrigatório. Favor preencher!");
inline const QString MsgCpfCnpj = QStringLiteral("CPF/CNPJ inválido. Verifique!");
inline const QString MsgData = QStringLiteral("Data inválida. Verifique!");
inline const QString MsgHora = QStringLiteral("Hora inválida. Verifique!");
inline const QString MsgDataHora = QStringLiteral("Data/Hora Inválida. Verifique!");
inline const QString MsgCompetencia = QStringLiteral("Competência inválida. Verifique!");
inline const QString MsgChaveNFe = QStringLiteral("Chave da nota fiscal inválida!");
inline const QString MsgValor = QStringLiteral("Valor inválido. Verifique!");

/// The masked edit's wording of a refusal.
inline const QString& message(fieldtext::Refusal refusal) {
    using fieldtext::Refusal;
    switch (refusal) {
    case Refusal::CpfCnpj: return MsgCpfCnpj;
    case Refusal::Data: return MsgData;
    case Refusal::Hora: return MsgHora;
    case Refusal::DataHora: return MsgDataHora;
    case Refusal::Competencia: return MsgCompetencia;
    case Refusal::ChaveNFe: return MsgChaveNFe;
    case Refusal::Valor: return MsgValor;
    case Refusal::Requerido:
    case Refusal::None: break;
    }
    return MsgRequerido;
}

} // namespace kelo::detail
