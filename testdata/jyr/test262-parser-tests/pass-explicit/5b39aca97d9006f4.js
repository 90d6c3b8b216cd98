a`token ${`nested ${(`deeply`) + ({})} blah`}`;
