// A player over its own copy of working-audio samples (16-bit, one channel,
// 8000 Hz), through Qt Multimedia's default output. When the device refuses
// that format the player stays silent and never signals.
// GUI thread: Qt Multimedia reports the output's state changes here.
#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

class QAudioOutput;
class QBuffer;

class Play : public QObject
{
    Q_OBJECT

public:
    // Copies count samples; count below 1 or null samples give an empty copy.
    Play(const short *samples, int count, QObject *parent);
    ~Play() override;

    // The format of every player: "audio/pcm", 8000 Hz, 16-bit signed
    // little-endian, one channel.
    static QAudioFormat audioFormat();

    // The player's own copy of the samples, 2 bytes each.
    const QByteArray &samples() const { return audioData; }
    // False when the output device refused the format.
    bool hasOutput() const { return audioBuffer != nullptr; }

public slots:
    // From the first sample; emits play.
    void start();
    // Stops and rewinds; emits finish.
    void stop();
    bool isPlay();
    void playStateChanged(QAudio::State state);

signals:
    // The output ran out of data, or stop() ran.
    void finish();
    // Playback started.
    void play();

private:
    QBuffer *audioBuffer = nullptr;      // over audioData; a child of the output; null: silent
    QAudioOutput *audioOutput = nullptr; // a child of the player
    QAudio::State audioState = QAudio::IdleState;
    QByteArray audioData;                // the copy the buffer reads
};
