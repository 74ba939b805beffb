#pragma once

namespace kelvane {

// Has the C library keep freed buffers of up to 32 MiB for reuse instead of
// handing them back to the kernel. A transfer frees and allocates large
// buffers for every piece (the TLS layer's above all); handed back each time,
// every reuse faults fresh pages in, which cost a fast FTPS transfer four
// times the CPU of its copying and decrypting. Call once, first thing in main.
void KeepFreedMemoryForReuse();

}  // namespace kelvane
