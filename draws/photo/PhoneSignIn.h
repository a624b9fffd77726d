#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A guest's sign-in sent from a phone, as the server hands it to the desk: the form's texts as typed
// (the desk's rules clean, cut and compare them) and the selfie already made into the table's photo.
struct PhoneSignIn
{
    QString name;
    QString phone;
    QByteArray bmp;  // the photo as the table stores it
    QImage picture;  // the same photo, decoded
    QString address; // the phone's network address
    QSize sent;      // the picture's size as the phone sent it (the page shrinks a large one first)
};

// What the desk made of a phone's sign-in.
struct PhoneSignInAnswer
{
    enum class Outcome {
        SignedIn,      // stored under `number`
        Incomplete,    // name or number empty
        Duplicate,     // the name has signed in already
        TooManyGuests, // the phone's address has signed in as many guests as it may
        NotStored,     // the table could not be written
        Closed,        // the desk no longer takes sign-ins
        BadPhone,      // not an 11-digit mobile number (the number draw's sign-in)
        DuplicatePhone // the number has signed in already (the number draw's sign-in)
    };
    Outcome outcome = Outcome::Closed;
    int number = 0;
    QString name;    // as stored
    QString receipt; // the number draw's sign-in: the guest's keyed hash in the published list
};
