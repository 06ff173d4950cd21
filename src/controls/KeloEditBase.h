// The settings objects of the masked edit and its balloon hint, one class per header, included here
// so that a caller of this header finds them all.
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
