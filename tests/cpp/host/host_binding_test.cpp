// Binding the exchange and object services through the started host; the stand-in withholds
// members and classes to show where binding stops and what it reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "host/object_host.h"
#include "standin/embed/statuses.h"
#include "tests/cpp/host/child_process.h"

namespace {

// Both the assembly that is asked for and its folder under assembly_root().
const char* const kAssembly = "WrpInterop.Vextra.Diagram";

// One character per slot, '1' when bound; for example "1100000" means that only the first two
// slots hold a delegate.
std::string bound_slots(void* (*slot)(int), int count) {
    std::string map;
    for (int i = 0; i < count; ++i) map += slot(i) != nullptr ? '1' : '0';
    return map;
}

// Starts the host, binds both services and reports their state.
ChildRun bind_services(const std::map<std::string, std::string>& extra_env,
                       const std::string& assembly_dir = assembly_root()) {
    std::map<std::string, std::string> env{{"NETCORE_WRAPPER_NETCORE_DIR_vextra", runtime_root()},
                                           {"NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", assembly_dir}};
    // Extra variables override the two folder variables, which lets a case replace the assembly
    // folder too.
    for (const auto& [name, value] : extra_env) env[name] = value;
    return run_in_child(env, [] {
        HostEnvironment::instance("3.1", false, "vextra", "diagram", nullptr, nullptr);
        ExchangeHost* exchange = ExchangeHost::get_instance();
        report("exchange_ok", exchange->initialize(kAssembly) ? "yes" : "no");
        report("exchange_error", exchange->error_msg());
        // Captureless lambdas so they convert to the plain function pointer bound_slots takes;
        // that is why they fetch the instance again.
        report("exchange_slots", bound_slots([](int i) { return ExchangeHost::get_instance()->slot(i); },
                                             ExchangeHost::kSlotCount));
        ObjectHost* objects = ObjectHost::get_instance();
        report("objects_not_valid", objects->is_not_valid() ? "yes" : "no");
        report("objects_error", objects->error_msg());
        report("objects_slots", bound_slots([](int i) { return ObjectHost::get_instance()->slot(i); },
                                            ObjectHost::kSlotCount));
        return 0;
    });
}

// Builds the same text as missing_method_error_message for kAssembly, so cases can spell out the
// expected error.
std::string binding_text(const char* type, const char* member, int status) {
    return std::string("While initializing the host for the '") + type + " (Assembly=" + kAssembly +
           ")' type, an error occurred - Method '" + member + "' not found (error=" +
           std::to_string(status) + ")";
}

}  // namespace

TEST(HostBinding, BothServicesBindAndCallThrough) {
    const ChildRun run = run_in_child(
        {{"NETCORE_WRAPPER_NETCORE_DIR_vextra", runtime_root()},
         {"NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", assembly_root()}},
        [] {
            const HostEnvironment* host =
                HostEnvironment::instance("3.1", false, "vextra", "diagram", nullptr, nullptr);
            ExchangeHost* exchange = ExchangeHost::get_instance();
            report("exchange_ok", exchange->initialize(kAssembly) ? "yes" : "no");
            report("assembly", exchange->get_assembly_name());
            // Slot order differs from binding order for the two Python string builders.
            void* py_str = nullptr;
            void* unraisable = nullptr;
            // Asks for the two delegates directly to compare them with what initialize stored in
            // slots 4 and 5.
            host->try_create_delegate(kAssembly, ExchangeHost::kTypeName, "SetPyStrBuilderCallback", &py_str);
            host->try_create_delegate(kAssembly, ExchangeHost::kTypeName,
                                      "SetPyUnraisableStrBuilderCallback", &unraisable);
            report("slot4_is_py_str", exchange->slot(4) == py_str ? "yes" : "no");
            report("slot5_is_unraisable", exchange->slot(5) == unraisable ? "yes" : "no");
            // Slots 10 and 11 must hold the same delegate.
            report("free_struct_is_free_instance", exchange->slot(10) == exchange->slot(11) ? "yes" : "no");
            exchange->init_services();
            // A null argument gives back null rather than text.
            report("type_name", exchange->get_type_name(nullptr) == nullptr ? "null" : "text");

            ObjectHost* objects = ObjectHost::get_instance();
            report("objects_not_valid", objects->is_not_valid() ? "yes" : "no");
            // Two real managed objects, made through the stand-in's test member.
            struct NameArg { int32_t length; int32_t kind; const void* data; };
            using NewObject = void* (*)(const NameArg*);
            void* new_object = nullptr;
            host->try_create_delegate(kAssembly, "Vextra.BindKit.Testing.Probe", "NewObject", &new_object);
            static const char kObject[] = "System.Object";
            // The length excludes the terminating NUL, hence sizeof minus one.
            const NameArg name{static_cast<int32_t>(sizeof kObject - 1), 1, kObject};
            void* a = reinterpret_cast<NewObject>(new_object)(&name);
            void* b = reinterpret_cast<NewObject>(new_object)(&name);
            report("equal_self", objects->equals_of_obj(a, a) ? "yes" : "no");
            // Two separate objects must compare unequal, while one object equals itself and hashes
            // the same each time.
            report("equal_other", objects->equals_of_obj(a, b) ? "yes" : "no");
            report("hash_stable",
                   objects->get_hash_code_of_obj(a) == objects->get_hash_code_of_obj(a) ? "yes" : "no");
            return 0;
        });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (const char* key : {"exchange_ok", "slot4_is_py_str", "slot5_is_unraisable",
                            "free_struct_is_free_instance", "equal_self", "hash_stable"})
        EXPECT_EQ(reported(run, key), "yes") << key;
    EXPECT_EQ(reported(run, "assembly"), kAssembly);
    EXPECT_EQ(reported(run, "type_name"), "null");
    EXPECT_EQ(reported(run, "objects_not_valid"), "no");
    EXPECT_EQ(reported(run, "equal_other"), "no");
}

TEST(HostBinding, BindingStopsAtTheFirstMissingMemberWithItsText) {
    struct Case {
        std::string name;
        std::map<std::string, std::string> env;
        std::string exchange_ok, exchange_error, exchange_slots;
        std::string objects_not_valid, objects_error, objects_slots;
    };
    const std::string exchange = ExchangeHost::kTypeName;
    const std::string objects = ObjectHost::kTypeName;
    const char* const withhold = "VEXTRA_STANDIN_WITHHOLD";
    // The slot maps show where binding stopped. BoxStcTarget held back leaves only the last of 14
    // slots empty. Holding back SetPyStrBuilderCallback gives "11110100000000": slot 5 is filled
    // before slot 4 fails, and nothing after is bound. A failing exchange service leaves the
    // object service fully bound, and the reverse holds as well.
    const Case cases[] = {
        {"nothing withheld", {}, "yes", "", "11111111111111", "no", "", "1111111"},
        {"BoxStcTarget, negative status", {{withhold, exchange + "::BoxStcTarget=-1"}}, "no",
         binding_text(exchange.c_str(), "BoxStcTarget", -1), "11111111111110", "no", "", "1111111"},
        {"SetPyStrBuilderCallback binds after the unraisable builder, into the slot before it",
         {{withhold, exchange + "::SetPyStrBuilderCallback=7"}}, "no",
         binding_text(exchange.c_str(), "SetPyStrBuilderCallback", 7), "11110100000000", "no", "",
         "1111111"},
        {"GetHashOfObj", {{withhold, objects + "::GetHashOfObj"}}, "yes", "", "11111111111111", "yes",
         binding_text(objects.c_str(), "GetHashOfObj", standin::kStatusMemberNotFound), "1100000"},
        {"whole ObjectHost class", {{withhold, objects}}, "yes", "", "11111111111111", "yes",
         binding_text(objects.c_str(), "ToStringOfObj", standin::kStatusClassNotFound), "0000000"},
        // The stand-in never reports success for what it did not do.
        {"withheld with status 0 still fails", {{withhold, exchange + "::BoxStcTarget=0"}}, "no",
         binding_text(exchange.c_str(), "BoxStcTarget", standin::kStatusMemberNotFound),
         "11111111111110", "no", "", "1111111"},
        {"injected initialize status 0 is an ordinary start",
         {{"VEXTRA_STANDIN_INITIALIZE_STATUS", "0"}}, "yes", "", "11111111111111", "no", "",
         "1111111"},
    };
    for (const auto& c : cases) {
        // Each case gets its own child, so no binding state carries over from the case before.
        const ChildRun run = bind_services(c.env);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(reported(run, "exchange_ok"), c.exchange_ok);
        EXPECT_EQ(reported(run, "exchange_error"), c.exchange_error);
        EXPECT_EQ(reported(run, "exchange_slots"), c.exchange_slots);
        EXPECT_EQ(reported(run, "objects_not_valid"), c.objects_not_valid);
        EXPECT_EQ(reported(run, "objects_error"), c.objects_error);
        EXPECT_EQ(reported(run, "objects_slots"), c.objects_slots);
    }
}

TEST(HostBinding, AssemblyOutsideTheAssemblyFoldersFailsTheFirstMember) {
    const std::string empty = make_temp_folder();
    // The folder holds only an unrelated subfolder, so the assembly cannot be found and
    // GetTypeName, the first exchange member, fails with nothing bound.
    std::filesystem::create_directories(empty + "/Other");
    const ChildRun run = bind_services({}, empty);
    // Removed before the checks so that a failed expectation does not leave the folder behind.
    std::filesystem::remove_all(empty);
    EXPECT_EQ(reported(run, "exchange_ok"), "no");
    EXPECT_EQ(reported(run, "exchange_error"),
              binding_text(ExchangeHost::kTypeName, "GetTypeName", standin::kStatusAssemblyNotFound));
    EXPECT_EQ(reported(run, "exchange_slots"), "00000000000000");
}
