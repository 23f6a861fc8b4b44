// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// The device of the file that plays, watched so that the window hears when the user
// ejects it (a USB stick, a card) and can let go of the file. It holds a handle of its
// own on the file that reads nothing and shares everything.
class DeviceWatch {
public:
    DeviceWatch() = default;
    ~DeviceWatch() { stop(); }
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Watches the device of the named file for window; a device that cannot be watched
    // (a network share, a file gone) is left alone.
    void watch(HWND window, const std::string& name);
    void stop();
    // True when WM_DEVICECHANGE's event is a removal of the watched device.
    bool isRemoval(WPARAM event, LPARAM data) const;

private:
    std::string name_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HDEVNOTIFY notification_ = nullptr;
};
