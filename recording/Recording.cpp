#include "Recording.h"

#include "BoardLink.h"
#include "PcmSample.h"
#include "RecordOutput.h"

#include <wx/file.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <cerrno>

namespace {

double SecondsOf(long long samples)
{
    return static_cast<double>(samples) / kBoardSampleRate;
}

RecordingNote Message(const wxString& text)
{
    return {RecordingNote::Level::Message, text};
}

RecordingNote Error(const wxString& text)
{
    return {RecordingNote::Level::Error, text};
}

} // namespace

std::vector<RecordingNote> Recording::Open(const wxString& path)
{
    wxString whyNot;
    Replace(OpenRecordOutput(path, &whyNot), path);
    if (m_recordStream != nullptr && m_recordStream->IsOk())
        return {Message("Output File opened")};

    std::vector<RecordingNote> notes;
    if (!whyNot.empty())
        notes.push_back(Error(wxString::Format(
            "Cannot record into the pipe '%s': %s. Start the program that reads it, then "
            "choose File > SaveAs again.",
            path, whyNot)));
    // The path fills the placeholder; it is never part of the format.
    notes.push_back(Error(wxString::Format("Cannot save current contents in file '%s'.", path)));
    Replace(nullptr, wxString());
    return notes;
}

void Recording::Replace(wxFileOutputStream* stream, const wxString& name)
{
    if (m_recordStream != nullptr) {
        m_recordStream->Close();
        delete m_recordStream;
    }
    m_recordStream = stream;
    m_recordName = name;
    m_goneTold = false;
    m_tally.Restart();
}

std::vector<RecordingNote> Recording::Arm(bool armed)
{
    m_recording = armed;
    if (!armed)
        return {Message("Record Enable Turned off.")};
    std::vector<RecordingNote> notes = {Message("Record Enable selected.")};
    if (m_recordStream == nullptr)
        notes.push_back(Message("No output file is open: choose File > SaveAs to record into one."));
    return notes;
}

RecordingNote Recording::CheckOutput()
{
    if (m_recordStream == nullptr || m_goneTold || m_recordName.empty())
        return {};
    const OutputPlace place = PlaceOfOutput(*m_recordStream->GetFile(), m_recordName);
    if (place == OutputPlace::AtPath)
        return {};
    m_goneTold = true;
    const wxString when = m_recording ? "while recording" : "while recording was paused";
    const wxString samples =
        wxString::Format(m_recording ? "the samples since sample %lld" : "the samples recorded from sample %lld on",
                         m_tally.SamplesInFile());
    if (place == OutputPlace::Deleted)
        return Error(wxString::Format("'%s' was deleted %s: %s %s in no file. Choose File > SaveAs to "
                                      "record again.",
                                      m_recordName, when, samples, m_recording ? "are" : "will be"));
    return Error(wxString::Format("'%s' was moved or replaced %s: %s %s into the file that was moved; "
                                  "choose File > SaveAs to record under its name again.",
                                  m_recordName, when, samples, m_recording ? "go on" : "will go"));
}

RecordingNote Recording::Add(int sample)
{
    m_pcmSample = PcmPattern(sample);
    if (m_recordStream == nullptr || !m_recording)
        return {};
    unsigned char bytes[2];
    PcmBytes(m_pcmSample, bytes);
    // The stream keeps no buffer: the two bytes reach the system now and
    // survive an abrupt end of the process. Once writes fail, a sample
    // that the file-size limit leaves no room for is not begun, so that
    // the file does not hold half of one each time it is tried again (the
    // check costs two calls a sample, so only then).
    wxFile& file = *m_recordStream->GetFile();
    const int error = m_tally.Failing() && !FitsFileLimit(file, 2) ? EFBIG : AppendSample(file, bytes);
    // A full disk fails every write: the user hears of the first failure
    // of a run and of its end, not of the hundreds a second between.
    switch (m_tally.Offered(error == 0)) {
    case RecordingTally::Change::None:
        return {};
    case RecordingTally::Change::StartedFailing:
        return Error(wxString::Format(
            "Cannot write to '%s' (%s): samples are being dropped from sample %lld (%.2f s) of "
            "the recording on.",
            m_recordName, wxSysErrorMsgStr(error), m_tally.GapAfter(),
            SecondsOf(m_tally.GapAfter())));
    case RecordingTally::Change::Resumed:
        return Message(wxString::Format(
            "Writing to '%s' again: %lld samples (%.2f s) are missing after sample %lld (%.2f s) "
            "of the recording.",
            m_recordName, m_tally.GapLost(), SecondsOf(m_tally.GapLost()), m_tally.GapAfter(),
            SecondsOf(m_tally.GapAfter())));
    }
    return {};
}
