// Desktop notifications through the session's org.freedesktop.Notifications
// service, sent without waiting for it: the loop never blocks on the
// desktop. Without a session bus or the service nothing shows; that is
// logged once, not for every notification.
#pragma once

#include <string>

namespace linux_notify {

// Loop thread.
void show(const std::string& summary, const std::string& body);

}  // namespace linux_notify
