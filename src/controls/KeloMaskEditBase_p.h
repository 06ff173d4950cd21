#pragma once

// Private to the control library: the character classes its texts are read with and the masked edit's
// messages, shared by the files the edit is written in. Not installed, not for callers.

#include <QChar>
#include <QString>

class QKeyEvent;
class QLineEdit;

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
/// The start of the selection, or the caret when nothing is selected: where a typed character lands.
int selStart(const QLineEdit* edit);

/// Inserts the text over the selection, cut to the room that `maxLength` (0: no limit) leaves; nothing
/// in a read-only edit.
void insertLimited(QLineEdit& edit, QString text, int maxLength);
/// The key filter of a number field: digits, one decimal separator (the point typed becomes it) and no
/// more decimals than `decimais`, Backspace. With `maxLength` above 0 the last places stay reserved for
/// the separator and the decimals.
void filterNumberKey(QChar& key, const QLineEdit& edit, int decimais, int maxLength);
/// The key filter of a CPF or CNPJ field: digits, a letter where a CNPJ may hold one (as a capital),
/// Backspace, and Ctrl+Backspace where `passDel` lets the edit delete a word with it.
void filterCpfCnpjKey(QChar& key, const QLineEdit& edit, bool passDel);

inline const QString MsgRequerido = QStringLiteral("Campo obrigatório. Favor preencher!");
inline const QString MsgCpfCnpj = QStringLiteral("CPF/CNPJ inválido. Verifique!");
inline const QString MsgData = QStringLiteral("Data inválida. Verifique!");
inline const QString MsgHora = QStringLiteral("Hora inválida. Verifique!");
inline const QString MsgDataHora = QStringLiteral("Data/Hora Inválida. Verifique!");
inline const QString MsgCompetencia = QStringLiteral("Competência inválida. Verifique!");
inline const QString MsgChaveNFe = QStringLiteral("Chave da nota fiscal inválida!");
inline const QString MsgValor = QStringLiteral("Valor inválido. Verifique!");

} // namespace kelo::detail
