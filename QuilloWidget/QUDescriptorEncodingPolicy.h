#pragma once

#include "KeyedArchive.h"

// Replaces, while one answer is archived, each description of this
// extension's widget kinds by a transparent copy. One instance serves one
// rewrite.
class QUDescriptorEncodingPolicy : public Runtime::KeyedArchiverDelegate {
public:
    Runtime::ObjectRef willEncodeObject(Runtime::KeyedArchiver& archiver, const Runtime::ObjectRef& object) override;

    // At least one description was replaced.
    bool changed = false;
    // A description could not be examined or rewritten: keep the whole answer.
    bool unsupported = false;
    // Original → copy, and copy → itself, by identity.
    Runtime::MapTable replacements;

private:
    Runtime::ObjectRef replacement(const Runtime::ObjectRef& object);
    Runtime::ObjectRef refuse(const Runtime::ObjectRef& object);
};
