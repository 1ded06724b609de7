// The decoder over a large buffer, in wire bytes a second, beside memcpy of
// the same buffer.
#include "BenchFrame.h"

#include "SampleDecoder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kBufferBytes = 1 << 20;

std::vector<unsigned char> RandomBytes(int count)
{
    std::mt19937 random(1234);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

void DecodeBuffer(benchmark::State& state, const std::vector<unsigned char>& wire)
{
    SampleDecoderState decoder;
    for (auto _ : state) {
        long long sum = 0;
        for (unsigned char byte : wire) {
            int sample;
            const bool ended = DecodeWireByte(decoder, byte, &sample);
            sum += ended ? sample : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(wire.size()));
}

void BM_DecodeBoardPairs(benchmark::State& state)
{
    DecodeBuffer(state, BoardWire(kBufferBytes));
}

void BM_DecodeRandomBytes(benchmark::State& state)
{
    DecodeBuffer(state, RandomBytes(kBufferBytes));
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char> source = BoardWire(kBufferBytes);
    std::vector<unsigned char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(source.size()));
}

} // namespace

BENCHMARK(BM_DecodeBoardPairs);
BENCHMARK(BM_DecodeRandomBytes);
BENCHMARK(BM_Memcpy);
