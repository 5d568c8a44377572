// VEXTRA_STANDIN_THROW="Type::Member[=message];...": those members raise a managed exception
// from the start, so that members read while the module imports (enumeration values) can be
// made to fail; vextra_standin_throw_on comes too late for them.
#include <cstdlib>
#include <string>

#include "standin/model/runtime/objects.h"

STANDIN_EXPORT void vextra_standin_throw_on(const char* member, const char* message);

namespace {

struct ThrowSwitch {
    ThrowSwitch() {
        const char* env = std::getenv("VEXTRA_STANDIN_THROW");
        if (env == nullptr)
            return;
        std::string spec(env);
        size_t start = 0;
        while (start <= spec.size()) {
            size_t end = spec.find(';', start);
            if (end == std::string::npos)
                end = spec.size();
            std::string item = spec.substr(start, end - start);
            start = end + 1;
            if (item.empty())
                continue;
            size_t eq = item.find('=');
            std::string member = item.substr(0, eq);
            std::string message = eq == std::string::npos ? "stand-in failure of " + member
                                                          : item.substr(eq + 1);
            vextra_standin_throw_on(member.c_str(), message.c_str());
        }
    }
};

const ThrowSwitch kSwitch;

}  // namespace
