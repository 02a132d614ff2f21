// The host contract: the class whose static methods the library calls, and every method with its JNI
// signature (docs/host.md describes what each one does). Hosts and the test host are built on it.
#pragma once
#include <vector>

namespace engine {

// Class path of the host activity.
constexpr const char* kHostActivityClass = "org/dusterkin/app/HostActivity";

struct HostMethodSpec {
    const char* name;
    const char* signature;
};

// In the order of docs/host.md.
const std::vector<HostMethodSpec>& hostContractMethods();

}  // namespace engine
