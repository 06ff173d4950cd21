// The Qt-free service control routines, also built for Windows.
#pragma once

#include "Host.h"

#include <string>

namespace relogio::services {

/// Whether the service control manager of the computer (empty: this one) can be opened and knows a
/// service of that key name. Never raises.
bool serviceExists(platform::Host& host, const std::u16string& computer,
                   const std::u16string& service) noexcept;

/// Starts the service and waits, polling every 2000 ms, until it runs; true when the last status
/// seen says running. A service that already runs gives false at once. Never raises.
bool serviceStart(platform::Host& host, const std::u16string& computer,
                  const std::u16string& service) noexcept;

/// Stops the service and waits, polling every 2000 ms, until it stops; true when the last status
/// seen says stopped, so a service that is already stopped gives true at once. Never raises.
bool serviceStop(platform::Host& host, const std::u16string& computer,
                 const std::u16string& service) noexcept;

/// Whether the service reports the running state now; false when it cannot be asked. Never raises.
bool serviceRunning(platform::Host& host, const std::u16string& computer,
                    const std::u16string& service) noexcept;
/// The poll interval and the longest a start or stop is waited for.
inline constexpr std::uint32_t ServicePollMilliseconds = 2000;
inline constexpr std::uint32_t ServiceWaitLimitMilliseconds = 10 * 60 * 1000;

} // namespace relogio::services
