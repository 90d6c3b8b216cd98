var ABC;
