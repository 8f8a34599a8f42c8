/*
 * Only a JSON boolean true counts as set; the text "true" or the number 1 does not.
 */
#include "components/panelComponent/rules/accountStatementFlags.h"

namespace korvane {

bool statementFlag(const Json &statement, const char *key)
{
    const Json &flag = jsonMember(statement, key);
    return flag.is_boolean() && flag.get<bool>();
}

} // namespace korvane
