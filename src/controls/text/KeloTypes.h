// The enumerations of the control library share one meta-object namespace, so that properties of these
// types can be read and written by name; a namespace may carry Q_NAMESPACE only once, hence one header.
#pragma once

#include <QObject>

#include <array>
#include <cstdint>

namespace kelo {
Q_NAMESPACE

/// What a masked-edit field holds; the ordinals are part of stored forms, so the order is fixed.
enum TKeloTipoEdit : std::uint8_t {
    tpCodigo,
    tpCpfCnpj,
    tpCep,
    tpData,
    tpPlaca,
    tpString,
    tpTelefone,
    tpValor,
    tpCompetencia,
    tpChaveNFe,
    tpHora,
    tpDataHora,
};
Q_ENUM_NS(TKeloTipoEdit)

/// How many field kinds there are.
inline constexpr int KeloTipoEditCount = 12;

/// Text alignment of a field; eaLeft and eaDefault both leave the text left-aligned.
enum TKeloEditAlign : std::uint8_t {
    eaLeft,
    eaRight,
    eaDefault,
    eaCenter,
};
Q_ENUM_NS(TKeloEditAlign)

/// What a field takes when its kind is set.
struct FieldKindDefaults {
    int maxLength;
    /// Added to maxLength for the automatic width: room for the separators the formatter inserts.
    int extraWidthChars;
};

/// The defaults of each kind, indexed by its ordinal.
inline constexpr std::array<FieldKindDefaults, KeloTipoEditCount> FieldKindDefaultsTable{{
    {10, 0}, // tpCodigo
    {14, 4}, // tpCpfCnpj: the four separators of a CNPJ
    {9, 0},  // tpCep
    {10, 0}, // tpData
    {8, 0},  // tpPlaca
    {50, 0}, // tpString
    {13, 3}, // tpTelefone: parentheses and hyphen
    {16, 0}, // tpValor
    {7, 0},  // tpCompetencia
    {44, 0}, // tpChaveNFe
    {5, 0},  // tpHora
    {16, 0}, // tpDataHora
}};

/// The defaults of one kind.
constexpr const FieldKindDefaults& fieldKindDefaults(TKeloTipoEdit kind) {
    return FieldKindDefaultsTable[kind];
}

static_assert(sizeof(TKeloTipoEdit) == 1 && sizeof(TKeloEditAlign) == 1);
static_assert(tpDataHora + 1 == KeloTipoEditCount);

} // namespace kelo
