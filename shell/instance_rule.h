// SPDX-License-Identifier: MIT
#pragma once

// What making the instance mutex said, and what it means for this copy.
namespace instance_rule {

enum class MutexOutcome {
    kCreated,        // made here: no other copy runs
    kAlreadyExists,  // another copy holds it
    kAccessDenied,   // another copy holds it, one this process may not open (elevated)
    kFailed          // any other failure says nothing of another copy
};

// Only a copy that is known to run makes this one hand its names over; a mutex that
// could not be made for another reason must not keep the player from starting.
inline bool runsAsFirst(MutexOutcome outcome) {
    return outcome == MutexOutcome::kCreated || outcome == MutexOutcome::kFailed;
}

}  // namespace instance_rule
