#pragma once

#include "Color.h"
#include "Error.h"
#include "KeloComponent.h"
#include "KeloConfiguracoes.h"
#include "KeloCustomHint.h"
#include "KeloEditColorOnFocus.h"
#include "KeloEditRequerido.h"
#include "KeloHint.h"
#include "KeloTypes.h"

#include <QFont>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>

// The settings objects of the masked edit and its balloon hint, one class per header, included here
// so that a caller of this header finds them all.

namespace kelo {

/// Twice the internal leading of the application's default font, in pixels: the frame allowance of
/// the edit's automatic width and the border margin of the balloon hint.
int defaultFontBorderMargin();

} // namespace kelo
