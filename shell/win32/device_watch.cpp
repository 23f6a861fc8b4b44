// SPDX-License-Identifier: MIT
#include "shell/win32/device_watch.h"

#include <dbt.h>

#include "platform/win32/wide_text.h"

// Opens a handle on the file, registers it for device events sent to the window, and matches later
// events against that registration. Handle, registration and name belong together: stop drops all
// three, and watch calls it before taking another file.
void DeviceWatch::watch(HWND window, const std::string& name) {
    if (file_ != INVALID_HANDLE_VALUE && name == name_) return;
    stop();
    file_ = CreateFileW(platform::toWidePath(name).c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    DEV_BROADCAST_HANDLE filter = {};
    filter.dbch_size = sizeof filter;
    filter.dbch_devicetype = DBT_DEVTYP_HANDLE;
    filter.dbch_handle = file_;
    notification_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (!notification_) {
        stop();
        return;
    }
    name_ = name;
}

void DeviceWatch::stop() {
    // The registration refers to the file handle, so it goes first.
    if (notification_) UnregisterDeviceNotification(notification_);
    notification_ = nullptr;
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    name_.clear();
}

// A query to remove it, or word that it has gone without one (pulled out).
bool DeviceWatch::isRemoval(WPARAM event, LPARAM data) const {
    if (event != DBT_DEVICEQUERYREMOVE && event != DBT_DEVICEREMOVEPENDING &&
        event != DBT_DEVICEREMOVECOMPLETE)
        return false;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    // The type is checked before the cast below, because broadcasts for volumes or ports have
    // another layout.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_HANDLE || !notification_) return false;
    return reinterpret_cast<const DEV_BROADCAST_HANDLE*>(header)->dbch_hdevnotify == notification_;
}
