#include "SyntheticEcg.h"

#include <algorithm>
#include <cmath>
#include <utility>

BeatShape NormalBeat()
{
    return {{{-M_PI / 3, 1.2, 0.25}, {-M_PI / 12, -5.0, 0.1}, {0.0, 30.0, 0.1}, {M_PI / 12, -7.5, 0.1},
             {M_PI / 2, 0.75, 0.4}}};
}

namespace {

// s: a drawn ECG's first R wave.
constexpr double kFirstBeat = 0.5;

// The push of one event at the angle theta.
double Push(const EcgEvent& event, double theta)
{
    const double d = std::remainder(theta - event.theta, 2 * M_PI);
    return -event.a * d * std::exp(-d * d / (2 * event.b * event.b));
}

} // namespace

SyntheticEcg MakeEcg(const std::vector<SyntheticBeat>& beats, double rate, double countsPerUnit)
{
    SyntheticEcg ecg;
    if (beats.empty())
        return ecg;
    // Each beat's R wave; the first half a second in. A beat's angle runs
    // from -pi half the interval before it to pi half the interval after.
    std::vector<double> r = {0.5};
    for (const SyntheticBeat& beat : beats)
        r.push_back(r.back() + beat.interval);
    for (std::size_t k = 0; k < beats.size(); ++k)
        ecg.beats.push_back(static_cast<std::size_t>(std::lround(r[k] * rate)));
    constexpr int kSteps = 8; // integration steps a sample
    const double dt = 1.0 / rate / kSteps;
    const double end = r[beats.size() - 1] + beats.back().interval / 2;
    double z = 0.0;
    std::size_t k = 0;
    for (long long step = 0; step * dt < end; ++step) {
        const double t = static_cast<double>(step) * dt;
        while (k + 1 < beats.size() && t >= r[k] + beats[k].interval / 2)
            ++k;
        const SyntheticBeat& beat = beats[k];
        const double half = t < r[k] ? (k == 0 ? beat.interval : beats[k - 1].interval) / 2 : beat.interval / 2;
        const double theta = M_PI * (t - r[k]) / half, omega = M_PI / half;
        double dz = 0.0;
        for (const EcgEvent& event : beat.shape)
            dz += omega * Push(event, theta);
        if (beat.blockedP)
            dz += omega * Push(beat.shape[0], theta - M_PI); // half an interval on
        z += dt * (dz - z);
        if (step % kSteps != 0)
            continue;
        ecg.samples.push_back(std::clamp(static_cast<int>(std::lround(400 + countsPerUnit * z)), 0, 1023));
    }
    return ecg;
}

EcgEvent WaveAt(double at, double mv, double sigma, double interval)
{
    const double b = 2 * M_PI * sigma / interval;
    return {2 * M_PI * at / interval, mv / (b * b), b};
}

BeatShape BeatInTime(double interval, TWave t, double qrsMv, double qrsSigma, double pMv)
{
    const double qs = 0.0417 * qrsSigma / kNormalQrsSigma;
    return {{WaveAt(-0.167, pMv, 0.040, interval), WaveAt(-qs, -0.167 * qrsMv, qrsSigma, interval),
             WaveAt(0.0, qrsMv, qrsSigma, interval), WaveAt(qs, -0.25 * qrsMv, qrsSigma, interval),
             WaveAt(t.after, t.mv, t.sigma, interval)}};
}

SyntheticEcg Ec13TallTWave(double tMv, double seconds, double rate)
{
    constexpr double kInterval = 0.75, kQrs = 0.100, kTLength = 0.180, kTEnd = 0.350;
    SyntheticEcg ecg;
    const auto length = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = std::fmod(static_cast<double>(i) / rate, kInterval); // from the QRS's onset
        double mv = 0.0;
        if (t < kQrs)
            mv = 1.0 - std::fabs(t - kQrs / 2) / (kQrs / 2);
        else if (t > kTEnd - kTLength && t < kTEnd)
            mv = tMv * std::sin(M_PI * (t - (kTEnd - kTLength)) / kTLength);
        ecg.samples.push_back(static_cast<int>(std::lround(400 + kCountsPerMv * mv)));
    }
    for (double r = kQrs / 2; r < seconds; r += kInterval)
        ecg.beats.push_back(static_cast<std::size_t>(std::lround(r * rate)));
    return ecg;
}

SyntheticEcg DrawEcg(const std::vector<DrawnBeat>& beats, double rate)
{
    constexpr double kReach = 5.0; // a wave's, in its sigmas
    SyntheticEcg ecg;
    if (beats.empty())
        return ecg;
    double r = kFirstBeat;
    std::vector<double> mv;
    for (const DrawnBeat& beat : beats) {
        ecg.beats.push_back(static_cast<std::size_t>(std::lround(r * rate)));
        mv.resize(static_cast<std::size_t>(std::lround((r + beat.interval / 2) * rate)));
        r += beat.interval;
    }
    r = kFirstBeat;
    for (const DrawnBeat& beat : beats) {
        for (const TimedWave& wave : beat.waves) {
            const double peak = r + wave.at;
            const auto from = static_cast<std::size_t>(std::max(0.0, std::ceil((peak - kReach * wave.sigma) * rate)));
            for (std::size_t i = from; i < mv.size() && i <= (peak + kReach * wave.sigma) * rate; ++i) {
                const double d = (static_cast<double>(i) / rate - peak) / wave.sigma;
                mv[i] += wave.mv * std::exp(-d * d / 2);
            }
        }
        for (const PacingSpike& spike : beat.spikes) {
            const auto at = static_cast<std::size_t>(std::lround((r + spike.at) * rate));
            ecg.spikes.push_back(at);
            for (std::size_t i = at; i < std::min(mv.size(), at + spike.samples); ++i)
                mv[i] += spike.mv;
        }
        r += beat.interval;
    }
    for (double value : mv)
        ecg.samples.push_back(std::clamp(static_cast<int>(std::lround(400 + kCountsPerMv * value)), 0, 1023));
    return ecg;
}

std::vector<TimedWave> SinusBeat(double rr)
{
    const double qt = 0.4 * std::sqrt(rr), tSigma = 0.045 * std::sqrt(rr);
    return {{-0.16, 0.15, 0.025}, {-0.025, -0.15, 0.008}, {0.0, 1.0, 0.010}, {0.025, -0.25, 0.008},
            {qt - 2.5 * tSigma, 0.3, tSigma}};
}

std::vector<TimedWave> VentricularBeat(double qrsMv)
{
    return {{-0.04, -0.2 * qrsMv, 0.020}, {0.0, qrsMv, 0.025}, {0.05, -0.2 * qrsMv, 0.020},
            {0.30, -0.35 * qrsMv, 0.070}};
}

namespace {

// The beats of `pattern` in turn, as many as `seconds` hold.
SyntheticEcg Repeating(const std::vector<DrawnBeat>& pattern, double seconds, double rate)
{
    std::vector<DrawnBeat> beats;
    for (double r = kFirstBeat; r + pattern[beats.size() % pattern.size()].interval / 2 <= seconds;
         r += beats.back().interval)
        beats.push_back(pattern[beats.size() % pattern.size()]);
    return DrawEcg(beats, rate);
}

} // namespace

SyntheticEcg Ec13IrregularRhythm(Ec13Rhythm rhythm, double seconds, double rate)
{
    constexpr double kVentricularMv = 1.5;
    const auto bigeminy = [&](double coupling, double pause) {
        return Repeating({{coupling, SinusBeat(pause)}, {pause, VentricularBeat(-kVentricularMv)}}, seconds, rate);
    };
    switch (rhythm) {
    case Ec13Rhythm::VentricularBigeminy: return bigeminy(0.5, 1.0);
    case Ec13Rhythm::SlowAlternatingBigeminy: return bigeminy(0.9, 1.1);
    case Ec13Rhythm::RapidAlternatingBigeminy: return bigeminy(0.45, 0.55);
    case Ec13Rhythm::BidirectionalSystoles:
        return Repeating({{60.0 / 90, VentricularBeat(kVentricularMv)}, {60.0 / 90, VentricularBeat(-kVentricularMv)}},
                         seconds, rate);
    }
    return {};
}

SyntheticEcg Ec13RateStep(double toBpm, double seconds, double rate)
{
    std::vector<DrawnBeat> beats;
    double r = kFirstBeat;
    for (const auto& [bpm, end] : {std::pair{80.0, seconds}, std::pair{toBpm, 2 * seconds}})
        for (const double interval = 60.0 / bpm; r + interval / 2 <= end; r += interval)
            beats.push_back({interval, SinusBeat(beats.empty() ? interval : beats.back().interval)});
    return DrawEcg(beats, rate);
}
