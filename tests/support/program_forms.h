// The start every test of a program's forms shares, and the fresh bank and
// forms a test's init() makes so that no test depends on what ran before it.
// Each takes the program's creation list (PenexamForms() or OpexamForms()).
// Header only: the test links the program's library and oravik_test_bank_support
// itself.
#pragma once

#include "shell/creation_steps.h"
#include "tests/support/program_folder.h"

#include <memory>

namespace testing_support {

// The program's data module (its creation sets the paths from the test
// program's folder and finds no bank there: one error box), then a throw-away
// program folder applied over it, ready for the test's rows and the forms.
// Null when either fails.
inline std::unique_ptr<TempProgramFolder> dataModuleInTempFolder(const CreationList &forms)
{
    if (!forms.create({QStringLiteral("DM_Exam")}))
        return nullptr;
    auto folder = std::make_unique<TempProgramFolder>();
    if (!folder->isValid())
        return nullptr;
    folder->apply();
    return folder;
}

// The named instances of the program's creation list freed (those that exist,
// in the reverse order) and made anew, each as create() makes it; true when
// every one was made without an error.
inline bool remakeForms(const CreationList &forms, const QStringList &names)
{
    const QList<CreationStep> steps = forms.steps();
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        if (names.contains(steps[i].name))
            steps[i].free();
    }
    return forms.create(names);
}

} // namespace testing_support
