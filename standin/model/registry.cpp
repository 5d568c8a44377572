/*
 * Keeps each registered function by class and member name. Where one member is registered twice,
 * the higher layer's entry stays, whatever the order, and two entries in one layer abort the
 * process. resolve finds the class first, then the member, so an unknown class and an unknown
 * member give different statuses.
 */
#include "standin/model/registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "standin/embed/statuses.h"

namespace standin::model {
namespace {

struct Entry {
    void* fn;
    Layer layer;
};

using Members = std::map<std::string, Entry>;

// A function-local static is built on first use, so registrars running during static
// initialisation never see it unbuilt.
std::map<std::string, Members>& classes() {
    static std::map<std::string, Members> registry;
    return registry;
}

}  // namespace

void register_member(const char* type, const char* member, void* fn, Layer layer) {
    auto [it, added] = classes()[type].emplace(member, Entry{fn, layer});
    // A lower-layer entry arriving after a higher one is silently dropped.
    if (added || layer > it->second.layer) {
        it->second = Entry{fn, layer};
        return;
    }
    if (layer == it->second.layer) {
        std::fprintf(stderr, "stand-in: %s.%s registered twice in one layer\n", type, member);
        std::abort();
    }
}

int32_t resolve(const char* type, const char* member, void** out) {
    const auto cls = classes().find(type);
    if (cls == classes().end()) return kStatusClassNotFound;
    const auto found = cls->second.find(member);
    if (found == cls->second.end()) return kStatusMemberNotFound;
    *out = found->second.fn;
    return kStatusOk;
}

}  // namespace standin::model
