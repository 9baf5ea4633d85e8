// Shared helpers: CRC over a serial frame and a project-file record, code page conversion.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/common/crc16.h"
#include "core/common/text_conv.h"

// Bytes are set to i * 31, truncated to eight bits, so the data is not one repeated value. The
// byte rate is iterations times the buffer length.
static void BM_Crc16(benchmark::State& state)
{
    std::vector<uint8_t> data(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state)
        benchmark::DoNotOptimize(korvex::Crc16(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// 98168 bytes equal 49084 sixteen-bit words, the same count as kTotalMemory.
BENCHMARK(BM_Crc16)->Arg(256)->Arg(98168);

static void BM_Cp936RoundTrip(benchmark::State& state)
{
    // The text mixes Chinese and ASCII, so both the two-byte and the one-byte paths of the code
    // page are exercised in each direction.
    const std::u16string text = u"电机启动 Motor start 输入继电器";
    for (auto _ : state)
        benchmark::DoNotOptimize(korvex::FromCp936(korvex::ToCp936(text)));
}
BENCHMARK(BM_Cp936RoundTrip);
