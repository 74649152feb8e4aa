// Kavro example: JavaScript with strings in both kinds of quotes.
function greet(name) {
    var text = 'Hello, "' + name + '"!';
    if (name.length > 10 && name !== null) {
        return text + " (it's a long name)";
    }
    /* numbers are marked too */
    return text + 42;
}

for (var i = 0; i < 3; i++) {
    console.log(greet("world " + i));
}
