// SPDX-License-Identifier: MIT
#pragma once

#include "shell/file_association.h"

// The file association's keys in this user's registry. Once it goes, the shell hears
// that associations changed, when they did.
class RegistryAssociationStore : public file_association::Store {
public:
    RegistryAssociationStore() = default;
    ~RegistryAssociationStore() override;
    RegistryAssociationStore(const RegistryAssociationStore&) = delete;
    RegistryAssociationStore& operator=(const RegistryAssociationStore&) = delete;

    bool setValue(const std::string& key, const std::string& name,
                  const std::string& text) override;
    bool hasKey(const std::string& key) override;
    void removeTree(const std::string& key) override;
    void removeValue(const std::string& key, const std::string& name) override;
    void removeIfEmpty(const std::string& key) override;

private:
    bool changed_ = false;
};
