// The masked edit's words for each refusal of the text rules.
#pragma once

#include "KeloFieldText.h"

#include <QString>

namespace kelo::refusaltext {

// Each text is the masked edit's wording for the refusal of the same name; maskedEditText returns
// references to these constants, which live for the whole program.
inline const QString Requerido = QStringLiteral("Campo obrigatório. Favor preencher!");
inline const QString CpfCnpj = QStringLiteral("CPF/CNPJ inválido. Verifique!");
inline const QString Data = QStringLiteral("Data inválida. Verifique!");
inline const QString Hora = QStringLiteral("Hora inválida. Verifique!");
inline const QString DataHora = QStringLiteral("Data/Hora Inválida. Verifique!");
inline const QString Competencia = QStringLiteral("Competência inválida. Verifique!");
inline const QString ChaveNFe = QStringLiteral("Chave da nota fiscal inválida!");
inline const QString Valor = QStringLiteral("Valor inválido. Verifique!");

/// The masked edit's wording of a refusal.
inline const QString& maskedEditText(fieldtext::Refusal refusal) {
    using fieldtext::Refusal;
    switch (refusal) {
    case Refusal::CpfCnpj: return CpfCnpj;
    case Refusal::Data: return Data;
    case Refusal::Hora: return Hora;
    case Refusal::DataHora: return DataHora;
    case Refusal::Competencia: return Competencia;
    case Refusal::ChaveNFe: return ChaveNFe;
    case Refusal::Valor: return Valor;
    // Refusal::None has no words of its own and falls through with Requerido to the required-field
    // text, as does any value outside the enumerators.
    case Refusal::Requerido:
    case Refusal::None: break;
    }
    return Requerido;
}

} // namespace kelo::refusaltext
