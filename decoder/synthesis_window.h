// SPDX-License-Identifier: MIT
#pragma once

// The synthesis window D[0..511], unscaled.
extern const float kSynthesisWindow[512];
