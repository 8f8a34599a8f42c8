#pragma once

// A form's problem from a rule's verdict: the verdict's warning gives the title and the text, and
// the form names the field it is about (none: the focus stays where it is). No verdict, no problem.

#include "layouts/panelPage/modules/kit/forms/formDialog.h"

#include <optional>

namespace korvane {

template <typename Verdict, typename FieldOf>
std::optional<FormProblem> formRuleProblem(const std::optional<Verdict> &verdict, FieldOf fieldOf)
{
    if (!verdict)
        return std::nullopt;
    FormProblem problem;
    problem.title = verdict->warning.title;
    problem.message = verdict->warning.message;
    problem.field = fieldOf(*verdict);
    return problem;
}

} // namespace korvane
