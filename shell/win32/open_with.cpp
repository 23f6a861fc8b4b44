// SPDX-License-Identifier: MIT
#include "shell/win32/open_with.h"

#include <string>

#include "shell/file_association.h"
#include "shell/win32/program_file.h"
#include "shell/win32/registry_association_store.h"

bool OfferedInOpenWith() {
    RegistryAssociationStore store;
    return file_association::isRegistered(store);
}

bool OfferInOpenWith(bool offer) {
    RegistryAssociationStore store;
    if (!offer) {
        file_association::unregisterProgram(store);
        return true;
    }
    std::string program = ProgramFile();
    return !program.empty() && file_association::registerProgram(store, program);
}
