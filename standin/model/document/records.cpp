// Document records: the validation run.
//
// The stand-in's validation rule: every rule of an enabled rule set that is not ignored is
// broken once. Reading the issues runs it, adding one issue for each such rule not reported yet
// (its rule info naming the rule set and the rule) and stamping the run's time.
#include <chrono>

#include "standin/classes.h"

namespace standin::model {
namespace {

const Cls& kValidation = c_B0C99861;

// ---- validation -------------------------------------------------------------------------------

int64_t int_of(Object& obj, const char* prop) {
    const Value& v = slot(obj, prop);
    return v.kind == Value::Int ? v.i : 0;
}

// Ticks of the current time in UTC, with the UTC kind in bits 62-63.
int64_t utc_now() {
    using namespace std::chrono;
    constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
    int64_t ticks = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    return (ticks + kUnixEpochTicks) | (int64_t(1) << 62);
}

void run_rules(Object& validation) {
    Object& issues = child_object(validation, "Issues", c_FCE8FB00);
    auto& found = state_of(issues).items;
    auto reported = [&](int64_t set_id, int64_t rule_id) {
        for (const Value& item : found)
            if (item.kind == Value::Ref) {
                Object& info = child_object(*item.ref, "RuleInfo", c_434EB93E);
                if (int_of(info, "RuleSetId") == set_id && int_of(info, "RuleId") == rule_id) return true;
            }
        return false;
    };
    for (const Value& set : state_of(child_object(validation, "RuleSets", c_D9B97C56)).items) {
        if (set.kind != Value::Ref || int_of(*set.ref, "Enabled") == 0) continue;
        int64_t set_id = int_of(*set.ref, "ID");
        for (const Value& rule : state_of(child_object(*set.ref, "Rules", c_DBF93F52)).items) {
            if (rule.kind != Value::Ref || int_of(*rule.ref, "Ignored") != 0) continue;
            int64_t rule_id = int_of(*rule.ref, "ID");
            if (reported(set_id, rule_id)) continue;
            auto issue = make_object(c_527A8AE9.type());
            slot(*issue, "ID") = int_value(static_cast<int64_t>(found.size()) + 1);
            Object& info = child_object(*issue, "RuleInfo", c_434EB93E);
            slot(info, "RuleSetId") = int_value(set_id);
            slot(info, "RuleId") = int_value(rule_id);
            found.push_back(ref_value(issue));
        }
    }
    Value& stamp = slot(child_object(validation, "ValidationProperties", c_219370FE), "LastValidated");
    stamp = Value();
    stamp.kind = Value::Stamp;
    stamp.stamp[0] = utc_now();
}

void* get_issues(void* self) {
    static const Acc a = {&kValidation, "get_Issues", "Issues", false};
    auto validation = target_of(a, self);
    if (!validation) return nullptr;
    run_rules(*validation);
    return handle_to(slot(*validation, "Issues").ref);
}

VEXTRA_STANDIN_MEMBER(kValidation.binding_class, "get_Issues", get_issues);

}  // namespace
}  // namespace standin::model
