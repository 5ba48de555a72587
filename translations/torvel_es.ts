<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Bookmarks</name>
    <message>
        <source>Bookmars</source>
        <extracomment>The screen&apos;s title, &quot;Bookmarks&quot; (the English text keeps its old spelling).</extracomment>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Add current destination to Bookmarks</source>
        <extracomment>Button across the screen; its type shrinks to fit a long text.</extracomment>
        <translation>Añadir el destino a Favoritos</translation>
    </message>
    <message>
        <source>Select bookmark</source>
        <translation>Elige un favorito</translation>
    </message>
    <message>
        <source>click to select</source>
        <extracomment>In the list box, when there are bookmarks to choose from.</extracomment>
        <translation>toca para elegir</translation>
    </message>
    <message>
        <source>There are no Bookmarks!</source>
        <translation>¡No hay Favoritos!</translation>
    </message>
    <message>
        <source>Go</source>
        <extracomment>Button: starts a trip to the chosen bookmark.</extracomment>
        <translation>Ir</translation>
    </message>
    <message>
        <source>Delete Bookmark</source>
        <translation>Borrar favorito</translation>
    </message>
    <message>
        <source>Destination already in Bookmarks list</source>
        <translation>El destino ya está en Favoritos</translation>
    </message>
    <message>
        <source>Destination added</source>
        <extracomment>Followed on the next line by the destination&apos;s name.</extracomment>
        <translation>Destino añadido</translation>
    </message>
    <message>
        <source>First select a destination</source>
        <translation>Elige primero un destino</translation>
    </message>
    <message>
        <source>The destination could not be saved</source>
        <translation>No se pudo guardar el destino</translation>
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
        <translation>Sin posición desde %1</translation>
    </message>
    <message>
        <source>No position: the location service does not answer</source>
        <extracomment>A band across the trip map when the position source has given nothing since the trip started watching (no location service, or it refuses).</extracomment>
        <translation>Sin posición: el servicio de ubicación no responde</translation>
    </message>
    <message>
        <source>Computing distance...</source>
        <extracomment>Until the first position of the trip has come.</extracomment>
        <translation>Calculando la distancia...</translation>
    </message>
    <message>
        <source>Elapsed time: 0</source>
        <extracomment>Before the trip&apos;s first second; later &quot;Elapsed time: &quot; and the time.</extracomment>
        <translation>Tiempo transcurrido: 0</translation>
    </message>
    <message>
        <source>Abort</source>
        <extracomment>Button: ends the trip.</extracomment>
        <translation>Terminar</translation>
    </message>
    <message>
        <source>Find Me</source>
        <extracomment>Button: centres the map on the user&apos;s position.</extracomment>
        <translation>Mi ubicación</translation>
    </message>
    <message>
        <source>Distance: </source>
        <extracomment>Before the remaining distance, such as &quot;250 mt&quot; or &quot;1.5 km&quot;.</extracomment>
        <translation>Distancia restante: </translation>
    </message>
    <message>
        <source>Destination has been reached!</source>
        <extracomment>In place of the distance, once the user is within the radius.</extracomment>
        <translation>¡Destino alcanzado!</translation>
    </message>
    <message>
        <source>Elapsed time: </source>
        <extracomment>Before the trip&apos;s time, such as &quot;05:42&quot; or &quot;1:05:42&quot;.</extracomment>
        <translation>Tiempo transcurrido: </translation>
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
        <translation>¡Destino alcanzado!</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Bookmarks</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Créditos</translation>
    </message>
    <message>
        <source>Quit</source>
        <extracomment>Leaves the application.</extracomment>
        <translation>Salir</translation>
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
        <translation>Escribe el destino</translation>
    </message>
    <message>
        <source>Address...</source>
        <extracomment>Placeholder of the address field, until the user types.</extracomment>
        <translation>Dirección...</translation>
    </message>
    <message>
        <source>Find</source>
        <extracomment>Button: looks the typed address up on the map.</extracomment>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Next</source>
        <extracomment>Button: goes on to the trip screen with the chosen destination.</extracomment>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>station</source>
        <extracomment>After the name of a railway station in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>estación</translation>
    </message>
    <message>
        <source>stop</source>
        <extracomment>After the name of a bus, tram or metro stop in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>parada</translation>
    </message>
    <message>
        <source>town</source>
        <extracomment>After the name of a town in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>ciudad</translation>
    </message>
    <message>
        <source>place</source>
        <extracomment>After the name of a place of no known kind in the list of places found, in brackets, when another place shares its name.</extracomment>
        <translation>lugar</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Options</source>
        <extracomment>The screen&apos;s title.</extracomment>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Set radius</source>
        <extracomment>Above the list of arrival radii (50m to 10km).</extracomment>
        <translation>Elige el radio</translation>
    </message>
    <message>
        <source>Select language (restart required)</source>
        <extracomment>The chosen language shows from the next start of the application.</extracomment>
        <translation>Elige el idioma (requiere reinicio)</translation>
    </message>
    <message>
        <source>Select ringtone</source>
        <translation>Elige el tono</translation>
    </message>
    <message>
        <source>Test</source>
        <extracomment>Button: plays the chosen ringtone once.</extracomment>
        <translation>Escuchar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Wake me before arrival</source>
        <extracomment>Above the list of lead times (0 min to 5 min): how long before the predicted arrival the alarm rings.</extracomment>
        <translation>Despiértame antes de llegar</translation>
    </message>
</context>
</TS>
