#pragma once

// Who placed a call: the family member receives an inbound call and places an outbound one.
enum class CallDirection { inbound, outbound };
