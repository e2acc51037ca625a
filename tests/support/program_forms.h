// The creation list of the program a test is built for: opexam's where the test
// is built with ORAVIK_OPEXAM, penexam's otherwise. Header only: the test links
// the program's library itself.
#pragma once

#ifdef ORAVIK_OPEXAM
#include "operation/opexam_forms.h"
#else
#include "written/penexam_forms.h"
#endif

namespace testing_support {

inline CreationList programForms()
{
#ifdef ORAVIK_OPEXAM
    return OpexamForms();
#else
    return PenexamForms();
#endif
}

} // namespace testing_support
