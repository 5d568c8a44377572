// Starting the host and handing the managed side every native callback.
#pragma once
#include <Python.h>
#include <cstdint>
#include <string>

// 0 when the host runs and every service is bound; -1 with a Python error pending otherwise.
int32_t initialize_clr_host(std::string version, const char* assembly, bool debug, std::string product,
                            std::string module);

// The master table of the nine fixed-order callback tables, and the generic one.
void*** get_all_py_wrapper_callbacks();
void*** get_all_pygn_generic_callbacks();
