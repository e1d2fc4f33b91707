// Any reply of the application server, judged as an offer the way the dialog does.
#include "server/UpdateCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UpdateReply reply{true, std::string(reinterpret_cast<const char*>(data), size)};
    UpdateOffer offer = EvaluateUpdateReply(reply);
    if (offer.offered && !IsAcceptablePackageAddress(offer.address)) __builtin_trap();
    wxString value;
    ReadReplyMember(reply.body, "url", value);
    return 0;
}
