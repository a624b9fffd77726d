#pragma once
#include "ScriptedResponder.h"
#include "QtPrinters.h"
#include "SoundRecorder.h"

#include "platform/Clock.h"
#include "platform/Random.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh run directory with dialogs scripted, sounds recorded, the clock and the random generator reset.
class TestEnv : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Clock::reset();
        Random::reset();
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    ScriptedResponder dialogs;
    SoundRecorder sounds;
};
