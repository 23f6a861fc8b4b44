// SPDX-License-Identifier: MIT
#pragma once

// Tarvoly in "Open with" and Default apps for this user (see file_association).
bool OfferedInOpenWith();
// Registers this Tarvoly.exe, or removes the registration; false when it could not be
// written in full.
bool OfferInOpenWith(bool offer);
