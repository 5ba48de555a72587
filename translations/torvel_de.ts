<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Bookmarks</name>
    <message>
        <source>Bookmars</source>
        <extracomment>The screen&apos;s title, &quot;Bookmarks&quot; (the English text keeps its old spelling).</extracomment>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Add current destination to Bookmarks</source>
        <extracomment>Button across the screen; its type shrinks to fit a long text.</extracomment>
        <translation>Aktuelles Ziel zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>Select bookmark</source>
        <translation>Favorit wählen</translation>
    </message>
    <message>
        <source>click to select</source>
        <extracomment>In the list box, when there are bookmarks to choose from.</extracomment>
        <translation>zum Auswählen tippen</translation>
    </message>
    <message>
        <source>There are no Bookmarks!</source>
        <translation>Noch keine Favoriten!</translation>
    </message>
    <message>
        <source>Go</source>
        <extracomment>Button: starts a trip to the chosen bookmark.</extracomment>
        <translation>Los</translation>
    </message>
    <message>
        <source>Delete Bookmark</source>
        <translation>Favorit löschen</translation>
    </message>
    <message>
        <source>Destination already in Bookmarks list</source>
        <translation>Das Ziel ist schon in den Favoriten</translation>
    </message>
    <message>
        <source>Destination added</source>
        <extracomment>Followed on the next line by the destination&apos;s name.</extracomment>
        <translation>Ziel hinzugefügt</translation>
    </message>
    <message>
        <source>First select a destination</source>
        <translation>Bitte zuerst ein Ziel wählen</translation>
    </message>
    <message>
        <source>The destination could not be saved</source>
        <translation>Das Ziel konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>Check</name>
    <message>
        <source>Check</source>
        <extracomment>The screen&apos;s title, a name kept in Italian too.</extracomment>
        <translation>Check</translation>
    </message>
    <message>
        <source>No position since %1</source>
        <extracomment>A band across the trip map while no trusted position comes; %1 is the elapsed time of the trip at the last one, as the elapsed time shows it.</extracomment>
        <translation>Keine Position seit %1</translation>
    </message>
    <message>
        <source>No position: the location service does not answer</source>
        <extracomment>A band across the trip map when the position source has given nothing since the trip started watching (no location service, or it refuses).</extracomment>
        <translation>Keine Position: der Ortungsdienst antwortet nicht</translation>
    </message>
    <message>
        <source>Computing distance...</source>
        <extracomment>Until the first position of the trip has come.</extracomment>
        <translation>Entfernung wird berechnet...</translation>
    </message>
    <message>
        <source>Elapsed time: 0</source>
        <extracomment>Before the trip&apos;s first second; later &quot;Elapsed time: &quot; and the time.</extracomment>
        <translation>Fahrzeit: 0</translation>
    </message>
    <message>
        <source>Abort</source>
        <extracomment>Button: ends the trip.</extracomment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Find Me</source>
        <extracomment>Button: centres the map on the user&apos;s position.</extracomment>
        <translation>Standort</translation>
    </message>
    <message>
        <source>Distance: </source>
        <extracomment>Before the remaining distance, such as &quot;250 mt&quot; or &quot;1.5 km&quot;.</extracomment>
        <translation>Entfernung: </translation>
    </message>
    <message>
        <source>Destination has been reached!</source>
        <extracomment>In place of the distance, once the user is within the radius.</extracomment>
        <translation>Ziel erreicht!</translation>
    </message>
    <message>
        <source>Elapsed time: </source>
        <extracomment>Before the trip&apos;s time, such as &quot;05:42&quot; or &quot;1:05:42&quot;.</extracomment>
        <translation>Fahrzeit: </translation>
    </message>
</context>
<context>
    <name>Confirm</name>
    <message>
        <source>OK</source>
        <extracomment>Button: acknowledges the message; &quot;OK&quot; in Italian too.</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Destination has been reached!</source>
        <extracomment>The arrival alarm&apos;s message.</extracomment>
        <translation>Ziel erreicht!</translation>
    </message>
</context>
<context>
    <name>FooterMenu</name>
    <message>
        <source>Check</source>
        <extracomment>Leads to the main screen (and to the running trip); a name kept in Italian too.</extracomment>
        <translation>Check</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Leaves the application.</extracomment>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>Home</name>
    <message>
        <source>Home</source>
        <extracomment>The screen&apos;s title, a name kept in Italian too.</extracomment>
        <translation>Home</translation>
    </message>
    <message>
        <source>Write destination</source>
        <extracomment>Above the address field.</extracomment>
        <translation>Ziel eingeben</translation>
    </message>
    <message>
        <source>Address...</source>
        <extracomment>Placeholder of the address field, until the user types.</extracomment>
        <translation>Adresse...</translation>
    </message>
    <message>
        <source>Find</source>
        <extracomment>Button: looks the typed address up on the map.</extracomment>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>Button: goes on to the trip screen with the chosen destination.</extracomment>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>station</source>
        <extracomment>After the name of a railway station in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>Bahnhof</translation>
    </message>
    <message>
        <source>stop</source>
        <extracomment>After the name of a bus, tram or metro stop in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>Haltestelle</translation>
    </message>
    <message>
        <source>town</source>
        <extracomment>After the name of a town in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>Ort</translation>
    </message>
    <message>
        <source>place</source>
        <extracomment>After the name of a place of no known kind in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>Platz</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <extracomment>The screen&apos;s title.</extracomment>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Set radius</source>
        <extracomment>Above the list of arrival radii (50m to 10km).</extracomment>
        <translation>Radius einstellen</translation>
    </message>
    <message>
        <source>Select language (restart required)</source>
        <extracomment>The chosen language shows from the next start of the application.</extracomment>
        <translation>Sprache wählen (Neustart nötig)</translation>
    </message>
    <message>
        <source>Select ringtone</source>
        <translation>Klingelton wählen</translation>
    </message>
    <message>
        <source>Test</source>
        <extracomment>Button: plays the chosen ringtone once.</extracomment>
        <translation>Anhören</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Wake me before arrival</source>
        <extracomment>Above the list of lead times (0 min to 5 min): how long before the predicted arrival the alarm rings.</extracomment>
        <translation>Vor der Ankunft wecken</translation>
    </message>
</context>
</TS>
