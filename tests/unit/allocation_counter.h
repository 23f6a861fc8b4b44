// SPDX-License-Identifier: MIT
#pragma once

// How many times the test program's operator new has run so far.
long allocationCount();
