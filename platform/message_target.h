// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// Where a worker thread posts its messages: the main window in the player, a queue
// in the command-line decoder and the tests. Posting never blocks.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual void post(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace platform
